# Installs the client packages into the build folder, once: the cache, the
# user configuration and HOME all inside it, so nothing reaches the user's
# home or the system.
#   -DNPM=npm -DSOURCE=<folder with package.json> -DDIR=<build folder>
file(MAKE_DIRECTORY ${DIR}/home ${DIR}/npm-cache)
configure_file(${SOURCE}/package.json ${DIR}/package.json COPYONLY)
if(EXISTS ${DIR}/node_modules/vscode-languageserver-protocol/package.json AND
   EXISTS ${DIR}/node_modules/vscode-jsonrpc/package.json)
    return()
endif()
set(ENV{HOME} ${DIR}/home)
set(ENV{npm_config_cache} ${DIR}/npm-cache)
set(ENV{npm_config_userconfig} ${DIR}/home/.npmrc)
set(ENV{npm_config_update_notifier} false)
set(ENV{npm_config_fund} false)
set(ENV{npm_config_audit} false)
execute_process(COMMAND ${NPM} install --no-save --ignore-scripts --loglevel=error
    WORKING_DIRECTORY ${DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "npm install of the client packages failed (${status})")
endif()
