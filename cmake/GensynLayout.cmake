# Where an installation puts each part, for every install rule and for the
# tool's own search of its pack. On POSIX the usual tree under a prefix, the
# module and the pack in a folder of their own under lib/; on Windows one
# folder, as a user unpacks it: the tool beside its module, the descriptions
# for the tool in languages/, and ready copies for an editor in editor/.
include(GNUInstallDirs)

option(GENSYN_DEBIAN_PACKAGE
    "Lay out the installation as a Debian package: compressed man page and changelog, copyright file, zsh's vendor completions"
    OFF)

if(WIN32)
    set(gensyn_tool_dir .)
    set(gensyn_module_dir .)
    set(gensyn_pack_subdir languages)
    set(gensyn_editor_subdir editor)
    set(gensyn_doc_dir .)
else()
    set(gensyn_tool_dir ${CMAKE_INSTALL_BINDIR})
    set(gensyn_module_dir ${CMAKE_INSTALL_LIBDIR}/gensyn)
    set(gensyn_pack_subdir ${gensyn_module_dir}/languages)
    set(gensyn_doc_dir ${CMAKE_INSTALL_DOCDIR})
    if(GENSYN_DEBIAN_PACKAGE)
        # Debian's zsh searches vendor-completions, not site-functions.
        set(gensyn_zsh_dir ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
    else()
        set(gensyn_zsh_dir ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
    endif()
endif()

# The pack seen from the tool's folder after installation.
cmake_path(RELATIVE_PATH gensyn_pack_subdir BASE_DIRECTORY ${gensyn_tool_dir}
    OUTPUT_VARIABLE gensyn_installed_pack)
