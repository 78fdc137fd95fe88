# Script mode: -DINPUT= -DOUTPUT= -DSYMBOL=
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR byte_count "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
if(byte_count EQUAL 0)
  set(bytes "0")
endif()
file(WRITE ${OUTPUT}.tmp
"// Generated from ${INPUT}; do not edit.
extern const unsigned char ${SYMBOL}[];
extern const unsigned int ${SYMBOL}_len;
const unsigned char ${SYMBOL}[] = {
    ${bytes}
};
const unsigned int ${SYMBOL}_len = ${byte_count};
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
