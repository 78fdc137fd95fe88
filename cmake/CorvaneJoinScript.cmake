# Script mode: -DINPUTS=<file|file|...> -DOUTPUT=<file>
# Writes the inputs one after another into OUTPUT, byte for byte.
string(REPLACE "|" ";" _pieces "${INPUTS}")
set(_joined "")
foreach(_piece IN LISTS _pieces)
  file(READ ${_piece} _text)
  string(APPEND _joined "${_text}")
endforeach()
file(WRITE ${OUTPUT}.tmp "${_joined}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
