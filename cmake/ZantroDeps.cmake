# Third-party packages, all from Debian. Targets are made uniform here so the
# rest of the build only names zantro::<lib> or the package's own target.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Concurrent Test HttpServer)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Cups REQUIRED)
find_package(ZXing REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(XLSXWRITER IMPORTED_TARGET xlsxwriter)

# zint ships neither a CMake config nor a pkg-config file.
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY zint REQUIRED)
add_library(zantro_zint INTERFACE)
target_include_directories(zantro_zint INTERFACE ${ZINT_INCLUDE_DIR})
target_link_libraries(zantro_zint INTERFACE ${ZINT_LIBRARY})
add_library(zantro::zint ALIAS zantro_zint)

find_path(QRCODEGEN_INCLUDE_DIR qrcodegen.hpp PATH_SUFFIXES qrcodegen REQUIRED)
find_library(QRCODEGEN_LIBRARY qrcodegencpp REQUIRED)
add_library(zantro_qrcodegen INTERFACE)
target_include_directories(zantro_qrcodegen INTERFACE ${QRCODEGEN_INCLUDE_DIR})
target_link_libraries(zantro_qrcodegen INTERFACE ${QRCODEGEN_LIBRARY})
add_library(zantro::qrcodegen ALIAS zantro_qrcodegen)

find_package(benchmark QUIET)
