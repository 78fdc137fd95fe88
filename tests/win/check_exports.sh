#!/bin/sh
# The plug-in exports exactly its two entry points, undecorated, and imports
# only DLLs that come with Windows (the C++ runtime is linked in).
#
#   check_exports.sh OBJDUMP PLUGIN
set -eu
table=$("$1" -p "$2")

exports=$(printf '%s\n' "$table" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort | tr '\n' ' ')
imports=$(printf '%s\n' "$table" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')

passed=0
failed=0
if [ "$exports" = "EffectMain PluginDataEntryFunction2 " ]; then
    passed=$((passed + 1))
else
    echo "FAILED exports: $exports"
    failed=$((failed + 1))
fi
for dll in $imports; do
    case $dll in
        KERNEL32.DLL|USER32.DLL|GDI32.DLL|OPENGL32.DLL|MSVCRT.DLL|ADVAPI32.DLL) passed=$((passed + 1)) ;;
        *) echo "FAILED import of $dll"; failed=$((failed + 1)) ;;
    esac
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
