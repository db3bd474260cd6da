# The layers of src/: which folders each folder's code may include, and whether it may use
# widgets. One table serves the build and the check: a folder without widgets compiles without
# QtWidgets on its include path (polcaro_library picks its precompiled header from here), and
# the layer check (cmake/LayerCheck.cmake, run by the build and by ctest) fails when a file
# includes a header of a folder its own may not use, or a header of a widget module.
#
#   polcaro_layer(<folder> [USES <folders...>] [WIDGETS])
#
# A folder may include its own headers and those of every folder it USES, and of what those use
# in turn. Folders are named as under src/ ("updater/handoff" is a folder of its own: the Update
# program's folder holds it). A new folder of src/ needs its line here.
macro(polcaro_layer folder)
  cmake_parse_arguments(_layer "WIDGETS" "" "USES" ${ARGN})
  list(APPEND POLCARO_LAYERS "${folder}")
  set("POLCARO_LAYER_${folder}_USES" ${_layer_USES})
  set("POLCARO_LAYER_${folder}_WIDGETS" ${_layer_WIDGETS})
endmacro()

set(POLCARO_LAYERS)
# Below the grid layer: no widgets. The data layer asks its questions through `Dialogs`.
polcaro_layer(common)
polcaro_layer(database USES common)
polcaro_layer(updater/handoff USES common)
polcaro_layer(backup USES database)
polcaro_layer(catalogue USES database)
# The grid layer and what builds on it.
polcaro_layer(ui USES database WIDGETS)
polcaro_layer(printing USES ui WIDGETS)
polcaro_layer(charts USES ui WIDGETS)
polcaro_layer(updater USES updater/handoff ui WIDGETS)
# The feature folders: each knows the layers below it, not the other features.
polcaro_layer(masterdata USES printing WIDGETS)
polcaro_layer(books USES printing catalogue WIDGETS)
polcaro_layer(discard USES printing WIDGETS)
polcaro_layer(statistics USES printing WIDGETS)
polcaro_layer(lending USES printing WIDGETS)
polcaro_layer(circulation USES lending masterdata WIDGETS)
# The one folder that knows every window.
polcaro_layer(shell
  USES masterdata books discard statistics charts lending circulation backup updater/handoff
  WIDGETS)
