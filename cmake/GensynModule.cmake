# gensyn_add_module(NAME): the module binary from gensyn_core, shaped as
# each system expects it: a DLL with the export list and the resources on
# Windows, a loadable module (NAME.so) elsewhere.
if(WIN32)
    function(gensyn_add_module name)
        add_library(${name} SHARED
            ${PROJECT_SOURCE_DIR}/engine/dllmain.cpp
            ${PROJECT_SOURCE_DIR}/resources/gensyn.def)
        gensyn_add_resources(${name})
        target_link_libraries(${name} PRIVATE gensyn_core)
        set_target_properties(${name} PROPERTIES PREFIX "")
        if(MINGW)
            # The export list names GetSyntax and GetToken undecorated; the
            # stdcall fix-up binds each name to its __stdcall symbol
            # (_GetSyntax@8, _GetToken@12), so the names leave undecorated.
            target_link_options(${name} PRIVATE -Wl,--enable-stdcall-fixup -Wl,--no-undefined)
        endif()
    endfunction()
else()
    function(gensyn_add_module name)
        # A module, not a library to link against: named gensyn.so.
        add_library(${name} MODULE $<TARGET_OBJECTS:gensyn_core>)
        target_link_libraries(${name} PRIVATE gensyn_core)
        set_target_properties(${name} PROPERTIES PREFIX "")
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endfunction()
endif()
