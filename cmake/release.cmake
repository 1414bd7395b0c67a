# Release builds, as scripts/release.sh makes them: -DC3WS_RELEASE=ON with the
# Release build type. The executables are stripped, and one commit gives the same
# bytes in any folder: no source or build paths in them (assert texts, __FILE__),
# no time stamps (the Windows toolchain files drop the link time).
option(C3WS_RELEASE "Build the executables as released: stripped, without build paths" OFF)

if(C3WS_RELEASE)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
  add_link_options(-s)
  # The version as the release script names its packages, taken from here alone.
  file(WRITE ${PROJECT_BINARY_DIR}/version.txt "${PROJECT_VERSION}\n")
endif()
