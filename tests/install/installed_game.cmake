# Installs the game into a scratch prefix, makes the prefix read-only and plays the
# installed copy headless as a player with a fresh home would: it must find the
# installed level, keep its highscores in the per-user file, and leave every installed
# file as it was. (Run as root, as in CI, read-only stops nothing, so the prefix is
# also compared file by file before and after.)
include(${CMAKE_CURRENT_LIST_DIR}/install_into.cmake)
set(prefix "${WORK}/prefix")
set(home "${WORK}/home")
set(xdg "${WORK}/xdg")
# Installed into one folder and then moved: the game finds its level from where its
# executable is, not from the prefix it was installed for.
vokra_install_into("${WORK}/installed")
if(EXISTS "${prefix}")
  execute_process(COMMAND chmod -R u+w "${prefix}")
  file(REMOVE_RECURSE "${prefix}")
endif()
file(RENAME "${WORK}/installed" "${prefix}")
file(REMOVE_RECURSE "${home}" "${xdg}")
file(MAKE_DIRECTORY "${home}" "${xdg}")
set(game "${prefix}/${BINDIR}/vokra")
set(tool "${prefix}/${BINDIR}/vokramap")
set(level "${prefix}/${DATADIR}/level/SFeld.dat")
set(per_user "${xdg}/vokra/SFeld.dat")

# Every file and folder of the prefix with its contents' hash.
function(vokra_snapshot out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${prefix}" "${prefix}/*")
  list(SORT entries)
  set(text "")
  foreach(entry ${entries})
    if(IS_DIRECTORY "${prefix}/${entry}")
      string(APPEND text "${entry}/\n")
    else()
      file(SHA256 "${prefix}/${entry}" hash)
      string(APPEND text "${entry} ${hash}\n")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Runs a command as the player: HOME and XDG_DATA_HOME in the scratch folder.
function(vokra_play out_status out_stdout out_stderr)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${home} XDG_DATA_HOME=${xdg} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(${out_status} "${status}" PARENT_SCOPE)
  set(${out_stdout} "${stdout}" PARENT_SCOPE)
  set(${out_stderr} "${stderr}" PARENT_SCOPE)
endfunction()

# The prefix is made writable again before any failure, so that it can be deleted.
function(vokra_writable_again)
  execute_process(COMMAND chmod -R u+w "${prefix}")
endfunction()
function(vokra_fail text)
  vokra_writable_again()
  message(FATAL_ERROR "${text}")
endfunction()

function(vokra_expect_success what status stderr)
  if(NOT status EQUAL 0)
    vokra_fail("${what}: exit status ${status}\n${stderr}")
  endif()
endfunction()

# After a run, the install tree (made writable again) must be as the snapshot in the
# variable named `before`; else the run fails with `text` followed by the tree as it is.
function(vokra_expect_tree before text)
  vokra_writable_again()
  vokra_snapshot(after)
  if(NOT after STREQUAL ${before})
    vokra_fail("${text}${after}")
  endif()
endfunction()

vokra_snapshot(installed)
execute_process(COMMAND chmod -R a-w "${prefix}")

# The per-user file is where --print-data-path says, with or without XDG_DATA_HOME.
vokra_play(status out err "${game}" --print-data-path)
vokra_expect_success("vokra --print-data-path" "${status}" "${err}")
string(STRIP "${out}" printed)
if(NOT printed STREQUAL per_user)
  vokra_fail("--print-data-path says '${printed}', expected '${per_user}'")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME HOME=${home}
                        "${game}" --print-data-path
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
vokra_expect_success("vokra --print-data-path without XDG_DATA_HOME" "${status}" "${err}")
string(STRIP "${out}" printed)
if(NOT printed STREQUAL "${home}/.local/share/vokra/SFeld.dat")
  vokra_fail("without XDG_DATA_HOME, --print-data-path says '${printed}'")
endif()

# Start, type "zed", then run in a square until the ghosts catch the player.
set(keys "5 down A\n7 up A\n20 down Z\n22 up Z\n40 down E\n42 up E\n60 down D\n62 up D\n")
string(APPEND keys "80 down Return\n82 up Return\n")
set(frame 90)
foreach(lap RANGE 11)
  foreach(key Right Down Left Up Right Up Left Down)
    math(EXPR up "${frame} + 70")
    string(APPEND keys "${frame} down ${key}\n${up} up ${key}\n")
    set(frame ${up})
  endforeach()
endforeach()
file(WRITE "${WORK}/play.keys" "${keys}")
set(seed 4242)

# A first game with no per-user file: the installed level is played, read-only. This
# short game does not reach the shipped table, so nothing is saved anywhere.
vokra_play(status out err "${game}" --headless --frames 8000 --seed ${seed} --keys
           "${WORK}/play.keys" --trace "${WORK}/probe.trace")
vokra_expect_success("the installed game" "${status}" "${err}")
if(NOT err STREQUAL "")
  vokra_fail("the installed game complained with no per-user file:\n${err}")
endif()
file(STRINGS "${WORK}/probe.trace" over REGEX "^state [0-9]+ 3$" LIMIT_COUNT 1)
if(NOT over MATCHES "^state ([0-9]+) 3$")
  vokra_fail("the ghosts never caught the player")
endif()
set(game_over ${CMAKE_MATCH_1})

# The player has played before: a per-user table of low scores, made with the
# installed map tool from the installed level.
vokra_play(status out err "${tool}" dump "${level}" "${WORK}/level.txt")
vokra_expect_success("vokramap dump" "${status}" "${err}")
file(READ "${WORK}/level.txt" text)
string(REPEAT "  5 \"low\"\n" 100 low_table)
string(FIND "${text}" "\nhighscores" at)
string(SUBSTRING "${text}" 0 ${at} text)
string(APPEND text "\nhighscores\n${low_table}end\n")
file(WRITE "${WORK}/low.txt" "${text}")
file(MAKE_DIRECTORY "${xdg}/vokra")
vokra_play(status out err "${tool}" build "${WORK}/low.txt" "${per_user}")
vokra_expect_success("vokramap build" "${status}" "${err}")

# A whole game cycle: Space after game over saves the score and returns to the list. A
# key script plays on a copy unless it names the table: here the per-user one.
math(EXPR space_down "${game_over} + 30")
math(EXPR space_up "${game_over} + 32")
math(EXPR frames "${game_over} + 400")
file(APPEND "${WORK}/play.keys" "${space_down} down Space\n${space_up} up Space\n")
vokra_play(status out err "${game}" --headless --frames ${frames} --seed ${seed} --keys
           "${WORK}/play.keys" --trace "${WORK}/cycle.trace" --data "${per_user}")
vokra_expect_success("the installed game cycle" "${status}" "${err}")
file(STRINGS "${WORK}/cycle.trace" states REGEX "^state ")
list(LENGTH states count)
if(NOT count EQUAL 4)
  vokra_fail("not one whole game cycle: ${states}")
endif()

vokra_play(status table err "${tool}" scores "${per_user}")
vokra_expect_success("vokramap scores" "${status}" "${err}")
if(NOT table MATCHES "^ *1\\. +[0-9]+ +\"zed\"\n")
  vokra_fail("the new score is not first in the per-user table:\n${table}")
endif()

vokra_expect_tree(installed "the game changed its install tree:\nbefore\n${installed}\nafter\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${level}" "${SHIPPED_LEVEL}"
                RESULT_VARIABLE differ)
if(differ)
  vokra_fail("the installed level differs from ${SHIPPED_LEVEL}")
endif()

# A damaged or missing installed level: the default map with a warning, and the
# damaged file stays where it is (the install tree is never written or moved aside).
foreach(case damaged missing)
  if(case STREQUAL "damaged")
    file(WRITE "${level}" "not a level")
  else()
    file(REMOVE "${level}")
  endif()
  vokra_snapshot(broken)
  file(REMOVE_RECURSE "${xdg}")
  file(MAKE_DIRECTORY "${xdg}")
  execute_process(COMMAND chmod -R a-w "${prefix}")
  vokra_play(status out err "${game}" --headless --frames 600 --seed ${seed} --keys
             "${WORK}/play.keys" --data "${per_user}")
  vokra_expect_success("the installed game with a ${case} level" "${status}" "${err}")
  if(NOT err MATCHES "warning: the installed level [^\n]* ${case}")
    vokra_fail("no warning of the ${case} installed level:\n${err}")
  endif()
  vokra_expect_tree(broken "with a ${case} level the game changed its install tree:\n")
endforeach()

# Installed as the README says, `cmake --install build --prefix ~/.local`: the data folder
# of the install is the per-user folder, and the level must still not be the table. A
# game saves there, the install runs again, and the score is still in the table.
set(local "${home}/.local")
if(EXISTS "${local}")
  file(REMOVE_RECURSE "${local}")
endif()
function(vokra_install_local)
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${local}"
                          --config "${CONFIG}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    vokra_fail("cmake --install --prefix ${local} failed (${status}):\n${out}${err}")
  endif()
endfunction()
function(vokra_play_local out_status out_stdout out_stderr)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME HOME=${home} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(${out_status} "${status}" PARENT_SCOPE)
  set(${out_stdout} "${stdout}" PARENT_SCOPE)
  set(${out_stderr} "${stderr}" PARENT_SCOPE)
endfunction()
vokra_install_local()
set(local_game "${local}/${BINDIR}/vokra")
vokra_play_local(status out err "${local_game}" --print-data-path)
vokra_expect_success("vokra --print-data-path in ~/.local" "${status}" "${err}")
string(STRIP "${out}" local_table)
if(NOT local_table STREQUAL "${home}/.local/share/vokra/SFeld.dat")
  vokra_fail("in ~/.local, --print-data-path says '${local_table}'")
endif()
if(EXISTS "${local_table}")
  vokra_fail("the install put a file where the per-user table goes: ${local_table}")
endif()
vokra_play_local(status out err "${local}/${BINDIR}/vokramap" build "${WORK}/low.txt"
                 "${local_table}")
vokra_expect_success("vokramap build into ~/.local" "${status}" "${err}")
vokra_play_local(status out err "${local_game}" --headless --frames ${frames} --seed ${seed}
                 --keys "${WORK}/play.keys" --data "${local_table}")
vokra_expect_success("the game installed in ~/.local" "${status}" "${err}")
vokra_install_local()
vokra_play_local(status table err "${local}/${BINDIR}/vokramap" scores "${local_table}")
vokra_expect_success("vokramap scores after the second install" "${status}" "${err}")
if(NOT table MATCHES "^ *1\\. +[0-9]+ +\"zed\"\n")
  vokra_fail("after installing again the score is gone from ${local_table}:\n${table}")
endif()
file(REMOVE_RECURSE "${local}")
