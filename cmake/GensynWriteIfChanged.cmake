# Writes a made file only when its text changes, so that what depends on it
# is not built again for nothing. For configure time and for scripts (-P).
function(gensyn_write_if_changed path content)
    set(previous "")
    if(EXISTS ${path})
        file(READ ${path} previous)
    endif()
    if(NOT previous STREQUAL content)
        file(WRITE ${path} "${content}")
    endif()
endfunction()
