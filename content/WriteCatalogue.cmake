# Writes OUT/catalogue.json once the files it lists are built (run with cmake -P; see CMakeLists.txt).
# Inputs: OUT (content folder), TABLE (exhibits.json), ID and VERSION of the catalogue.
# File entries carry their size and an MD5 as hash, so that a rebuilt file is downloaded again; scenes and
# templates are builder entries that the module registers under the same names.

file(READ ${TABLE} table)
string(JSON count LENGTH "${table}" exhibits)
math(EXPR last "${count} - 1")

set(entries)

function(file_entry key kind file labels)
  if(NOT EXISTS ${OUT}/${file})
    message(FATAL_ERROR "catalogue: '${OUT}/${file}' was not built")
  endif()
  file(SIZE ${OUT}/${file} size)
  file(MD5 ${OUT}/${file} hash)
  set(entries ${entries}
      "{\"key\": \"${key}\", \"kind\": \"${kind}\", \"file\": \"${file}\", \"size\": ${size}, \"hash\": \"${hash}\", \"labels\": [${labels}]}"
      PARENT_SCOPE)
endfunction()

function(builder_entry key kind labels)
  set(entries ${entries} "{\"key\": \"${key}\", \"kind\": \"${kind}\", \"builder\": \"${key}\", \"labels\": [${labels}]}"
      PARENT_SCOPE)
endfunction()

file_entry(RecognitionImageVersion text RecognitionImageVersion.txt "")
file_entry(RecognitionImage text RecognitionImage.zip "")
file_entry(AudioDB data AudioDB.json "")
file_entry(ArConfig text ArConfig.json "\"Common\"")
file_entry(Exhibits data exhibits.json "")

foreach(scene Init Empty Loading)
  builder_entry(${scene} scene "")
endforeach()

foreach(i RANGE ${last})
  string(JSON id GET "${table}" exhibits ${i} id)
  string(JSON scene GET "${table}" exhibits ${i} scene)
  string(JSON opener GET "${table}" exhibits ${i} opener)
  builder_entry(${scene} scene "")
  builder_entry(StartScreen-${id} template "\"StartScreen\"")
  if(opener STREQUAL "picture")
    builder_entry(ARRecog-${id} template "\"Common\"")
  endif()
endforeach()

list(JOIN entries ",\n    " entries_json)
set(text "{\n  \"id\": \"${ID}\",\n  \"version\": \"${VERSION}\",\n  \"entries\": [\n    ${entries_json}\n  ]\n}\n")
if(EXISTS ${OUT}/catalogue.json)
  file(READ ${OUT}/catalogue.json old)
endif()
# Rewritten only on change, so that a rebuild of nothing keeps the file (and its cached copies) as it was.
if(NOT old STREQUAL text)
  file(WRITE ${OUT}/catalogue.json "${text}")
else()
  file(TOUCH_NOCREATE ${OUT}/catalogue.json)
endif()
