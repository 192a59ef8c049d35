#!/bin/sh
# Fails when logic calls a process-wide accessor. Logic takes its settings struct, the ids it
# needs and a Prompter& as parameters; only windows (src/*/ui), the shell and the app's wiring
# read Settings(), Prefs(), Globals(), Current() and AppPrompter() and hand them on.
set -e
cd "$(dirname "$0")/.."

# The files that define these accessors and the start-up and exit that fill and save them.
owners="src/core/AppValues.h src/core/AppValues.cpp src/core/Prompter.h src/core/Prompter.cpp
src/core/GuardDb.cpp src/settings/Prefs.h src/settings/Prefs.cpp src/settings/SettingsFile.h
src/settings/SettingsFile.cpp"

files=$(git ls-files 'src/*.cpp' 'src/*.h' 2>/dev/null || find src -name '*.cpp' -o -name '*.h')
bad=""
for f in $files; do
    case "$f" in
    src/*/ui/* | src/shell/* | src/app/*) continue ;;
    esac
    for skip in $owners; do
        [ "$f" = "$skip" ] && continue 2
    done
    # Comments do not count.
    if sed 's|//.*||' "$f" | grep -Eq '(^|[^A-Za-z0-9_.>])(Settings|Prefs|Globals|Current|AppPrompter)\(\)'; then
        bad="$bad $f"
    fi
done
if [ -n "$bad" ]; then
    echo "Logic calls a process-wide accessor (pass the settings struct, ids and Prompter& in):" >&2
    for f in $bad; do
        echo "  $f" >&2
        sed 's|//.*||' "$f" | grep -nE '(^|[^A-Za-z0-9_.>])(Settings|Prefs|Globals|Current|AppPrompter)\(\)' |
            sed 's/^/    /' >&2
    done
    exit 1
fi
