# Compiler settings shared by every target of ours: link against wavforge_compile_flags.
add_library(wavforge_compile_flags INTERFACE)
target_compile_options(wavforge_compile_flags INTERFACE -Wall -Wextra)
if(WAVFORGE_WERROR)
  target_compile_options(wavforge_compile_flags INTERFACE -Werror)
endif()

if(WAVFORGE_SANITIZE STREQUAL "address")
  set(_wavforge_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(WAVFORGE_SANITIZE STREQUAL "thread")
  set(_wavforge_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT WAVFORGE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "WAVFORGE_SANITIZE must be empty, 'address' or 'thread'")
endif()
if(_wavforge_san)
  # Global, so that shared libraries loaded at run time carry the same runtime.
  add_compile_options(${_wavforge_san})
  add_link_options(${_wavforge_san})
endif()

# Executables of the program folder find their libraries beside them first.
function(wavforge_program_rpath target)
  set_target_properties(${target} PROPERTIES
    BUILD_RPATH "\$ORIGIN"
    INSTALL_RPATH "\$ORIGIN"
    BUILD_WITH_INSTALL_RPATH OFF)
  target_link_options(${target} PRIVATE -Wl,--enable-new-dtags)
endfunction()

# Installs a program into the program folder and links it from <prefix>/bin.
# The link is relative, so it holds for any prefix given at install time and
# inside a DESTDIR staging tree.
function(wavforge_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${WAVFORGE_INSTALL_DIR})
  file(RELATIVE_PATH _wavforge_link_dir /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${WAVFORGE_INSTALL_DIR})
  install(CODE "
    set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${_bin}\")
    file(CREATE_LINK \"${_wavforge_link_dir}/$<TARGET_FILE_NAME:${target}>\"
         \"\${_bin}/$<TARGET_FILE_NAME:${target}>\" SYMBOLIC)")
endfunction()
