# cmake [-DSOURCE=REPO] -DOUT=DIR -P page_files.cmake: the page's files in DIR beside the
# built game (copied from REPO when given), and DIR/sw.js, the service worker, whose
# cache name is the SHA-256 of every file it keeps, so that any change to any of them
# makes a new cache and a clean update. DIR/page-files.txt lists what a served copy
# (and the itch.io zip) needs. Beside each of those files but the PNG icons stand
# NAME.br and NAME.gz, the same bytes compressed ahead (brotli at its best, gzip -9), for
# a server that picks by the browser's Accept-Encoding (tests/web/page_support.mjs, the
# board's /play/).
cmake_minimum_required(VERSION 3.16)
set(here ${CMAKE_CURRENT_LIST_DIR})
set(icons 16 32 192 512)
if(SOURCE)
  foreach(name index.html manifest.webmanifest)
    file(COPY_FILE ${SOURCE}/web/${name} ${OUT}/${name} ONLY_IF_DIFFERENT)
  endforeach()
  # The loader knows the sizes of the two downloads, for a server that sends them
  # compressed or without their length.
  file(SIZE ${OUT}/vokra.wasm VOKRA_WASM_BYTES)
  file(SIZE ${OUT}/vokra.data VOKRA_DATA_BYTES)
  configure_file(${SOURCE}/web/shell.js ${OUT}/shell.js @ONLY)
  file(MAKE_DIRECTORY ${OUT}/icons)
  foreach(size ${icons})
    file(COPY_FILE ${SOURCE}/res/icons/vokra-${size}.png ${OUT}/icons/vokra-${size}.png ONLY_IF_DIFFERENT)
  endforeach()
endif()

set(kept index.html shell.js vokra.js vokra.wasm vokra.data manifest.webmanifest)
foreach(size ${icons})
  list(APPEND kept icons/vokra-${size}.png)
endforeach()
set(sums "")
set(listed "")
foreach(name ${kept})
  if(NOT EXISTS ${OUT}/${name})
    message(FATAL_ERROR "page_files: ${OUT}/${name} is missing")
  endif()
  file(SHA256 ${OUT}/${name} sum)
  string(APPEND sums "${sum} ${name}\n")
  string(APPEND listed "    '${name}',\n")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 VOKRA_PAGE_VERSION)
set(VOKRA_PAGE_FILES "${listed}")
configure_file(${here}/sw.js.in ${OUT}/sw.js @ONLY)
string(REPLACE ";" "\n" names "sw.js;${kept}")
file(WRITE ${OUT}/page-files.txt.new "${names}\n")
file(COPY_FILE ${OUT}/page-files.txt.new ${OUT}/page-files.txt ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}/page-files.txt.new)

find_program(VOKRA_BROTLI brotli REQUIRED)
find_program(VOKRA_GZIP gzip REQUIRED)
set(packed sw.js ${kept})
list(FILTER packed EXCLUDE REGEX "\\.png$") # already compressed
foreach(name ${packed})
  set(file ${OUT}/${name})
  if(NOT EXISTS ${file}.br OR ${file} IS_NEWER_THAN ${file}.br)
    execute_process(COMMAND ${VOKRA_BROTLI} --best --force --output=${file}.br ${file}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "page_files: brotli failed on ${file}")
    endif()
  endif()
  if(NOT EXISTS ${file}.gz OR ${file} IS_NEWER_THAN ${file}.gz)
    execute_process(COMMAND ${VOKRA_GZIP} -9 -n -c ${file} OUTPUT_FILE ${file}.gz
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "page_files: gzip failed on ${file}")
    endif()
  endif()
endforeach()
