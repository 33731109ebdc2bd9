# Debian's changelog as debian_changelog.cmake makes it from a CHANGELOG.md:
# the markup gone but code kept whole, items wrapped to 79 columns, each
# entry dated and signed; and refused where its newest version is not the
# project's or a heading has no date. On a difference the text made is left
# in SCRATCH/changelog.new.
# -DSOURCE= -DSCRATCH=
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

set(markdown [==[
# Changes

What a user notices.

## 2.0.0 — 2027-03-01

One paragraph of its own; it says why.

- A `[Section]` key **Name**: `a;b`, `C:\dir\` and `` `${x}` ``, between
  words long enough that the item is wrapped onto a second line of its own.
  - A nested item.

## 1.0.0 — 2026-12-23

- The first.
]==])

set(expected [==[
gensyn (2.0.0) unstable; urgency=medium

  * One paragraph of its own; it says why.
  * A [Section] key Name: a;b, C:\dir\ and `${x}`, between words long enough
    that the item is wrapped onto a second line of its own.
    - A nested item.

 -- Someone <someone@example.invalid>  Mon, 01 Mar 2027 12:00:00 +0000

gensyn (1.0.0) unstable; urgency=medium

  * The first.

 -- Someone <someone@example.invalid>  Wed, 23 Dec 2026 12:00:00 +0000
]==])

function(convert name text version)
    file(WRITE ${SCRATCH}/${name}.md "${text}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DIN=${SCRATCH}/${name}.md -DOUT=${SCRATCH}/${name}
            -DVERSION=${version} "-DCONTACT=Someone <someone@example.invalid>"
            -P ${SOURCE}/packaging/debian_changelog.cmake
        RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
    set(status ${status} PARENT_SCOPE)
    set(log "${log}" PARENT_SCOPE)
endfunction()

convert(changelog "${markdown}" 2.0.0)
file(READ ${SCRATCH}/changelog made)
if(NOT status EQUAL 0 OR NOT made STREQUAL expected)
    file(WRITE ${SCRATCH}/changelog.new "${made}")
    message(FATAL_ERROR "the Debian changelog differs (${status}: ${log}): see ${SCRATCH}/changelog.new")
endif()

# Refused, with no changelog made: one version everywhere, and every
# version dated.
function(refused name text version words)
    convert(${name} "${text}" ${version})
    # CMake wraps its messages.
    string(REGEX REPLACE "[ \n]+" " " log "${log}")
    string(FIND "${log}" "${words}" at)
    if(status EQUAL 0 OR at EQUAL -1 OR EXISTS ${SCRATCH}/${name})
        message(FATAL_ERROR "${name}: not refused with \"${words}\" (${status}): ${log}")
    endif()
endfunction()
refused(older "${markdown}" 2.1.0 "the newest version is '2.0.0', the project's 2.1.0")
refused(undated "## 2.0.0\n\n- An item.\n" 2.0.0 "a version heading without VERSION")
