# The console's Windows build, included from CMakeLists.txt: src/lib and the
# Windows layer (src/platform/windows), the asset table, and the test programs
# that run under Wine. Brotli's decoder is built from its C sources and
# GoogleTest from Debian's sources; nlohmann-json and Asio are header-only.
enable_language(C)

set(VOSTRELANE_BROTLI_SOURCE "" CACHE PATH "the unpacked Brotli sources (with c/dec and c/include)")
set(VOSTRELANE_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest's sources")
set(VOSTRELANE_ASSET_GENERATOR "" CACHE FILEPATH "generate_asset_table, built for the machine that builds")
set(VOSTRELANE_HEADER_ONLY_ROOT "/usr/include" CACHE PATH "where nlohmann/ and asio/ are")
foreach(_needed VOSTRELANE_BROTLI_SOURCE VOSTRELANE_ASSET_GENERATOR)
    if(NOT ${_needed})
        message(FATAL_ERROR "the Windows build needs ${_needed}")
    endif()
endforeach()

# Only the header-only libraries of the host's include folder, never its OS headers.
set(_header_only "${CMAKE_CURRENT_BINARY_DIR}/header-only")
file(MAKE_DIRECTORY "${_header_only}")
foreach(_entry nlohmann asio asio.hpp)
    file(CREATE_LINK "${VOSTRELANE_HEADER_ONLY_ROOT}/${_entry}" "${_header_only}/${_entry}" SYMBOLIC)
endforeach()

find_package(Threads REQUIRED)

file(GLOB _brotli_sources "${VOSTRELANE_BROTLI_SOURCE}/c/common/*.c" "${VOSTRELANE_BROTLI_SOURCE}/c/dec/*.c")
add_library(vostrelane_brotli_decoder STATIC ${_brotli_sources})
target_include_directories(vostrelane_brotli_decoder SYSTEM PUBLIC "${VOSTRELANE_BROTLI_SOURCE}/c/include")
target_compile_options(vostrelane_brotli_decoder PRIVATE -w)

# Windows 10 API level, wide-character API, and one static program each (no
# runtime DLLs to carry beside it).
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
add_link_options(-static)

set(VOSTRELANE_WINDOWS_SOURCES
    src/platform/windows/child_process.cpp
    src/platform/windows/command_line.cpp
    src/platform/windows/listener_owner.cpp
    src/platform/windows/paths.cpp
    src/platform/windows/pipe_security.cpp
    src/platform/windows/port_probe.cpp
    src/platform/windows/process.cpp
    src/platform/windows/read_only_file.cpp
    src/platform/windows/restart.cpp
    src/platform/windows/single_instance.cpp
    src/platform/windows/user_sid.cpp
    src/platform/windows/windows_facilities.cpp
    src/platform/windows/windows_text.cpp)

add_library(vostrelane_shell STATIC ${VOSTRELANE_LIB_SOURCES} ${VOSTRELANE_WINDOWS_SOURCES})
target_include_directories(vostrelane_shell PUBLIC src/lib)
target_include_directories(vostrelane_shell PRIVATE src/platform/windows)
target_include_directories(vostrelane_shell SYSTEM PUBLIC "${_header_only}")
target_link_libraries(vostrelane_shell PUBLIC vostrelane_brotli_decoder Threads::Threads
    ws2_32 mswsock iphlpapi shell32 ole32 advapi32)

# The asset table, written by the generator built for this machine.
function(vostrelane_asset_table target page_dir)
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS "${page_dir}/*")
    set(_out "${CMAKE_CURRENT_BINARY_DIR}/${target}")
    add_custom_command(
        OUTPUT "${_out}/page_assets.cpp" "${_out}/page_assets.S" "${_out}/page_assets.bin"
        COMMAND "${VOSTRELANE_ASSET_GENERATOR}" "${page_dir}" "${_out}"
        DEPENDS "${VOSTRELANE_ASSET_GENERATOR}" ${_files}
        COMMENT "Compressing ${page_dir} into an asset table")
    set_source_files_properties("${_out}/page_assets.S" PROPERTIES OBJECT_DEPENDS "${_out}/page_assets.bin")
    add_library(${target} STATIC "${_out}/page_assets.cpp" "${_out}/page_assets.S")
    target_include_directories(${target} PUBLIC src/lib)
endfunction()
vostrelane_asset_table(vostrelane_page_assets "${VOSTRELANE_PAGE_DIR}")

if(VOSTRELANE_CONSOLE_TESTS)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory("${VOSTRELANE_GOOGLETEST_SOURCE}" googletest EXCLUDE_FROM_ALL)

    # The lib's own tables, the same sources as on Linux.
    add_executable(console_unit_tests
        tests/app_origin_test.cpp
        tests/async_mutex_test.cpp
        tests/bridge_endpoint_test.cpp
        tests/command_bridge_test.cpp
        tests/exit_status_test.cpp
        tests/health_test.cpp
        tests/port_choice_test.cpp
        tests/test_servers.cpp)
    target_link_libraries(console_unit_tests PRIVATE vostrelane_shell gtest_main)

    add_executable(console_asset_tests tests/asset_table_test.cpp tests/perfect_hash_test.cpp)
    target_include_directories(console_asset_tests PRIVATE assets)
    target_link_libraries(console_asset_tests PRIVATE vostrelane_shell vostrelane_page_assets gtest_main)
    target_compile_definitions(console_asset_tests PRIVATE VOSTRELANE_PAGE_DIR="${VOSTRELANE_PAGE_DIR}")

    # The stand-in platform, and the Windows layer's tests beside it.
    add_executable(fake_platform tests/windows/fake_platform.cpp)
    target_include_directories(fake_platform SYSTEM PRIVATE "${_header_only}")
    target_link_libraries(fake_platform PRIVATE ws2_32 mswsock shell32)

    add_executable(console_windows_tests tests/windows/windows_layer_test.cpp tests/windows/test_folder.cpp)
    target_include_directories(console_windows_tests PRIVATE src/platform/windows tests/windows)
    target_link_libraries(console_windows_tests PRIVATE vostrelane_shell gtest_main)

    add_executable(console_runtime_tests tests/windows/windows_runtime_test.cpp tests/windows/test_folder.cpp)
    target_include_directories(console_runtime_tests PRIVATE src/platform/windows tests/windows)
    target_link_libraries(console_runtime_tests PRIVATE vostrelane_shell gtest_main)
    add_executable(restart_probe tests/windows/restart_probe.cpp)
    target_include_directories(restart_probe PRIVATE src/platform/windows)
    target_link_options(restart_probe PRIVATE -municode)
    target_link_libraries(restart_probe PRIVATE vostrelane_shell)
    add_dependencies(console_windows_tests fake_platform restart_probe)
    add_dependencies(console_runtime_tests fake_platform)
endif()
