# Makes a copy of the built content folder whose exhibit table sends exhibit 28's picture to a scene that
# no builder registers, for the visit of a page that fails to load (run with cmake -P).
# Inputs: SOURCE (the built content folder), OUT (the copy), CATALOGUE_SCRIPT (content/WriteCatalogue.cmake).
file(REMOVE_RECURSE ${OUT})
file(COPY ${SOURCE}/ DESTINATION ${OUT})
file(READ ${OUT}/exhibits.json table)
string(JSON table SET "${table}" exhibits 28 scene "\"AR_Unbuilt\"")
file(WRITE ${OUT}/exhibits.json "${table}")
file(READ ${SOURCE}/catalogue.json catalogue)
string(JSON ID GET "${catalogue}" id)
string(JSON VERSION GET "${catalogue}" version)
set(TABLE ${OUT}/exhibits.json)
include(${CATALOGUE_SCRIPT})
