#!/bin/bash
# Rebuilds program-texts.ttf, the font the Windows build brings for its own
# texts where no installed font has Chinese: WenQuanYi Micro Hei (Debian's
# fonts-wqy-microhei, Apache-2.0) cut down to printable ASCII and every other
# character written in the sources of the window's texts (app/, patch/,
# platform/services.h), renamed so that it never stands in for the full
# font of that name. Needs python3-fonttools. Run it after a text in app/
# changes; the Windows tests fail while a character is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_font=${1:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}
/usr/bin/python3 - "$(cd "$here/../../.." && pwd)" "$source_font" "$here/program-texts.ttf" <<'PY'
import pathlib, sys
from fontTools import subset, ttLib

root, source, target = sys.argv[1:]
root = pathlib.Path(root)
chars = {chr(c) for c in range(0x20, 0x7F)}
sources = [*root.glob("app/*.[ch]*"), *root.glob("patch/*.[ch]*"), root / "platform/services.h"]
for path in sorted(sources):
    chars.update(c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7E)

font = ttLib.TTFont(source, fontNumber=0)
options = subset.Options()
options.name_IDs = ["*"]
options.name_languages = ["*"]
options.hinting = False
options.layout_features = []
options.notdef_outline = True
subsetter = subset.Subsetter(options)
subsetter.populate(text="".join(sorted(chars)))
subsetter.subset(font)

family = "C3WS Program Texts"
names = font["name"]
for record in list(names.names):
    if record.nameID in (1, 3, 4, 6, 16, 17, 18):
        names.removeNames(nameID=record.nameID)
for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
    names.setName(family, 1, platform, encoding, language)
    names.setName("Regular", 2, platform, encoding, language)
    names.setName(family + " Regular", 3, platform, encoding, language)
    names.setName(family, 4, platform, encoding, language)
    names.setName("C3WSProgramTexts-Regular", 6, platform, encoding, language)
font.save(target)
print(f"{target}: {len(chars)} characters, {pathlib.Path(target).stat().st_size} bytes")
PY
