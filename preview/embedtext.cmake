# Writes the text of INPUT into OUTPUT as a C++ raw string constant named NAME.
file(READ ${INPUT} text)
file(WRITE ${OUTPUT} "// Written by the build from ${INPUT}.\n#pragma once\ninline constexpr const char* ${NAME} = R\"zephratext(${text})zephratext\";\n")
