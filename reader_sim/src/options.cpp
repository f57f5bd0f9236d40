/*
 * Parses the simulator's command line into Options or an error message. parseOptions walks the
 * arguments once and takes the next argument as the value of a value option. It checks
 * combinations only after the loop: --save needs --image, and an image excludes the flags that
 * describe a new card. Hex values go through fixedHex, which insists on an exact byte count.
 */
#include "options.h"

namespace qxsim {

const char* const UsageText =
    "usage: qx7100-sim [--card s50|s70|t16|none] [--uid HEX8] [--key-a HEX12] [--key-b HEX12]\n"
    "                  [--image FILE [--save]] [--link PATH] [--trace]\n"
    "Serves a QX7100 reader on a pseudo-terminal and prints its device path.\n"
    "  --card     the card in the field (default s50; t16 answers a request with type 16)\n"
    "  --uid      the card's 4-byte serial number (default A1B2C3D4)\n"
    "  --key-a    key A of every sector (default C3A95E1D7B24)\n"
    "  --key-b    key B of every sector (default FFFFFFFFFFFF)\n"
    "  --image    load the card from a 1024-byte (S50) or 4096-byte (S70) dump\n"
    "  --save     write the card back to the image file on exit\n"
    "  --link     make a symbolic link to the device there, e.g. $QX_COM_DIR/COM1\n"
    "  --trace    print every frame and reply, decoded, on standard error\n"
    "Control lines on standard input: type help.\n";

namespace {

// Parses exactly N bytes of hex. With N = 4 it takes "a1b2c3d4" but not "A1B2C3" or "A1B2C3D4E5".
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> fixedHex(const std::string& text) {
    const auto bytes = parseHex(text);
    // parseHex ignores spaces, so "A1 B2 C3 D4" would yield four bytes; a space is refused here so
    // that a value is one unbroken run of digits.
    if (!bytes || bytes->size() != N || text.find(' ') != std::string::npos) {
        return std::nullopt;
    }
    std::array<std::uint8_t, N> out{};
    std::copy(bytes->begin(), bytes->end(), out.begin());
    return out;
}

} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    Options o;
    bool cardGiven = false;
    bool newCardGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--card" || a == "--uid" || a == "--key-a" || a == "--key-b" ||
                                a == "--image" || a == "--link";
        // A value option as the last argument, or followed by an empty argument, is an error; any
        // other next argument is taken as the value, even one starting with --.
        if (takesValue && (i + 1 >= args.size() || args[i + 1].empty())) {
            return {std::nullopt, a + " needs a value"};
        }
        // Advances i past the value, so the loop resumes at the next option.
        const std::string v = takesValue ? args[++i] : std::string();
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--save") {
            o.save = true;
        } else if (a == "--link") {
            o.link = v;
        } else if (a == "--image") {
            o.image = v;
        } else if (a == "--card") {
            // Set even for none, so --card none also conflicts with --image.
            cardGiven = true;
            if (v == "s50" || v == "s70" || v == "t16") {
                o.setup.type =
                    v == "s50" ? CardType::S50 : (v == "s70" ? CardType::S70 : CardType::T16);
            } else if (v == "none") {
                o.noCard = true;
            } else {
                return {std::nullopt, "--card takes s50, s70, t16 or none, not '" + v + "'"};
            }
        } else if (a == "--uid") {
            const auto uid = fixedHex<4>(v);
            if (!uid) {
                return {std::nullopt, "--uid takes 8 hex digits, not '" + v + "'"};
            }
            o.setup.uid = *uid;
            newCardGiven = true;
        } else if (a == "--key-a" || a == "--key-b") {
            const auto key = fixedHex<6>(v);
            if (!key) {
                return {std::nullopt, a + " takes 12 hex digits, not '" + v + "'"};
            }
            (a == "--key-a" ? o.setup.keyA : o.setup.keyB) = *key;
            newCardGiven = true;
        } else {
            return {std::nullopt, "unknown option '" + a + "'"};
        }
    }
    if (o.save && o.image.empty()) {
        return {std::nullopt, "--save needs --image FILE"};
    }
    // Both checks wait for the whole command line, so option order does not matter: --save before
    // --image is accepted.
    if (!o.image.empty() && (cardGiven || newCardGiven)) {
        return {std::nullopt,
                "--image brings its own card; --card, --uid, --key-a and --key-b make a new one"};
    }
    return {o, {}};
}

} // namespace qxsim
