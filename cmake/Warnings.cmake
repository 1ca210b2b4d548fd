# Warnings for the project's own targets only; third-party sources keep their own settings.
function(orvo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()
