# Warning and sanitizer settings shared by every target of the project.
add_library(tintora_compiler_settings INTERFACE)
target_compile_options(tintora_compiler_settings INTERFACE -Wall -Wextra -Wundef)
if(TINTORA_WERROR)
    target_compile_options(tintora_compiler_settings INTERFACE -Werror)
endif()
target_compile_definitions(tintora_compiler_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_KEYWORDS
    QT_NO_FOREACH)
if(TINTORA_SANITIZE)
    target_compile_options(tintora_compiler_settings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(tintora_compiler_settings INTERFACE -fsanitize=address,undefined)
endif()
