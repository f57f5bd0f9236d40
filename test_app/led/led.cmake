# The LED panel's part of the test application: the four BMP pictures of the
# simulated display, drawn at build time by a small host program and embedded
# as Qt resources (":/led/..."), and the panel's tests.

set(QX_LED_DIR ${CMAKE_CURRENT_SOURCE_DIR}/led)

add_executable(qx_led_bmpgen ${QX_LED_DIR}/bmpgen/main.cpp ${QX_LED_DIR}/bmpgen/bmp_image.cpp
                             ${QX_LED_DIR}/bmpgen/led_pictures.cpp
                             ${QX_LED_DIR}/bmpgen/seven_segment.cpp)
qx_warnings(qx_led_bmpgen)

set(QX_LED_IMAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/led_images)
set(QX_LED_IMAGES
    ${QX_LED_IMAGE_DIR}/led_red_strip.bmp ${QX_LED_IMAGE_DIR}/led_red_dot.bmp
    ${QX_LED_IMAGE_DIR}/led_green_strip.bmp ${QX_LED_IMAGE_DIR}/led_green_dot.bmp)
add_custom_command(
  OUTPUT ${QX_LED_IMAGES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QX_LED_IMAGE_DIR}
  COMMAND qx_led_bmpgen ${QX_LED_IMAGE_DIR}
  DEPENDS qx_led_bmpgen
  COMMENT "Drawing the LED display pictures"
  VERBATIM)
set_source_files_properties(${QX_LED_IMAGES} PROPERTIES GENERATED TRUE)
qt_add_resources(qx7100_app "led_images" PREFIX "/led" BASE ${QX_LED_IMAGE_DIR}
                 FILES ${QX_LED_IMAGES})

if(QX_BUILD_TESTS)
  # Pieces of the panel on their own: character table, key filter, texts,
  # layout, canvases and the pictures.
  add_executable(qx_led_unit_tests ${QX_LED_DIR}/tests/led_units_test.cpp)
  target_link_libraries(qx_led_unit_tests PRIVATE qx7100_app Qt6::Test)
  set_target_properties(qx_led_unit_tests PROPERTIES AUTOMOC ON)
  qx_warnings(qx_led_unit_tests)
  add_test(NAME qx_led_unit_tests COMMAND qx_led_unit_tests)
  set_tests_properties(qx_led_unit_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                                    TIMEOUT 120)

  # The panel in the real window, with the real library and the simulator.
  add_executable(qx_led_panel_tests ${QX_LED_DIR}/tests/led_panel_test.cpp
                                    ${QX_LED_DIR}/tests/sim_process.cpp)
  target_link_libraries(qx_led_panel_tests PRIVATE qx7100_app Qt6::Test)
  set_target_properties(qx_led_panel_tests PROPERTIES AUTOMOC ON)
  qx_warnings(qx_led_panel_tests)
  add_test(NAME qx_led_panel_tests COMMAND qx_led_panel_tests)
  set_tests_properties(qx_led_panel_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                                     TIMEOUT 300)
  # The simulator is added before the application, but look it up once the
  # whole tree is read so the order of folders does not matter.
  function(qx_led_tests_find_sim)
    if(TARGET qx7100-sim)
      target_compile_definitions(qx_led_panel_tests
                                 PRIVATE QX_SIM_PROGRAM="$<TARGET_FILE:qx7100-sim>")
      add_dependencies(qx_led_panel_tests qx7100-sim)
    endif()
  endfunction()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL qx_led_tests_find_sim)
endif()

# Pictures of the panel for the README (tools/render-panel-pictures runs it).
add_executable(qx-led-panel-shot ${QX_LED_DIR}/tools/led_panel_shot.cpp
                                 ${QX_LED_DIR}/tests/sim_process.cpp)
target_include_directories(qx-led-panel-shot PRIVATE ${QX_LED_DIR}/tests)
target_link_libraries(qx-led-panel-shot PRIVATE qx7100_app)
qx_warnings(qx-led-panel-shot)
