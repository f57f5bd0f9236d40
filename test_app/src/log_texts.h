// The operation log's fixed texts and the captions that hold port and scan state.
#ifndef QX_LOG_TEXTS_H
#define QX_LOG_TEXTS_H

namespace logtext {
inline constexpr char portNotOpen[] = "端口还未打开，请先打开端口！";
inline constexpr char busy[] = "上步操作未结束，等待结束再操作！";
inline constexpr char portOpened[] = "端口打开成功，端口句柄：";
inline constexpr char portOpenFailed[] = "端口打开失败";
inline constexpr char portClosed[] = "端口关闭成功";
inline constexpr char portCloseFailed[] = "端口关闭失败";
inline constexpr char foundS50[] = "寻卡成功，卡类型为S50(8K)";
inline constexpr char foundS70[] = "寻卡成功，卡类型为S70(32K)";
inline constexpr char findFailed[] = "寻卡失败！";
inline constexpr char serialRead[] = "卡序号读取成功，序号为：";
inline constexpr char serialFailed[] = "卡序号读取失败！";
inline constexpr char selected[] = "选择卡成功";
inline constexpr char selectFailed[] = "选择卡失败！";
inline constexpr char keyAccepted[] = "密钥验证成功";
inline constexpr char keyRefused[] = "密钥验证失败！";
inline constexpr char blockRead[] = "块数据读取成功，数据为：";
inline constexpr char blockReadFailed[] = "块数据读取失败！";
inline constexpr char blockWritten[] = "块数据写成功，数据为：";
// The comma here is the single-byte one; the other punctuation is full-width.
inline constexpr char blockWriteFailed[] = "块数据写失败,欲写入数据为：";
inline constexpr char beeped[] = "蜂鸣器控制成功";
inline constexpr char beepFailed[] = "蜂鸣器控制失败！";
inline constexpr char scanStarted[] = "已开启实时扫描";
inline constexpr char scanStopped[] = "已停止实时扫描！";
} // namespace logtext

namespace caption {
inline constexpr char openPort[] = "打开端口";
inline constexpr char closePort[] = "关闭端口";
inline constexpr char startScan[] = "实时扫描";
inline constexpr char stopScan[] = "停止扫描";
} // namespace caption

#endif
