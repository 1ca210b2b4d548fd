# Warnings for the project's own targets only; third-party sources keep their own settings.
# CI builds with ORVO_WERROR on (.ci/run), so a warning fails the build there.
option(ORVO_WERROR "Fail the build on a warning in the project's own code" OFF)
function(orvo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers
                                             $<$<BOOL:${ORVO_WERROR}>:-Werror>)
endfunction()
