#!/usr/bin/env bash
# The install into a staging folder and the Debian package: the files a desktop expects, a
# menu entry and AppStream metadata their validators accept, and a program that runs from
# where it was installed.
# usage: install_test.sh BUILD_DIR VERSION (the project's version, which ctest passes)
set -euo pipefail
build=$(cd "$1" && pwd)
version=${2:?usage: install_test.sh BUILD_DIR VERSION}
stage=$(mktemp -d /tmp/velmora-install-XXXXXX)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage/root" cmake --install "$build" --prefix /usr > /dev/null
expected="usr/bin/pos-invoke
usr/bin/velmora-pos
usr/share/applications/app.velmora.pos.desktop
usr/share/icons/hicolor/128x128/apps/app.velmora.pos.png
usr/share/icons/hicolor/256x256/apps/app.velmora.pos.png
usr/share/icons/hicolor/32x32/apps/app.velmora.pos.png
usr/share/icons/hicolor/512x512/apps/app.velmora.pos.png
usr/share/metainfo/app.velmora.pos.metainfo.xml"
installed=$(cd "$stage/root" && find . -type f | sed 's|^\./||' | sort)
if [ "$installed" != "$expected" ]; then
  echo "installed files differ:"; diff <(echo "$expected") <(echo "$installed") || true; exit 1
fi

desktop-file-validate "$stage/root/usr/share/applications/app.velmora.pos.desktop"
appstreamcli validate --no-net "$stage/root/usr/share/metainfo/app.velmora.pos.metainfo.xml" > /dev/null
grep -q "<release version=\"$version\"" "$stage/root/usr/share/metainfo/app.velmora.pos.metainfo.xml"
for size in 32 128 256 512; do
  file "$stage/root/usr/share/icons/hicolor/${size}x${size}/apps/app.velmora.pos.png" | grep -q "$size x $size" \
    || { echo "the ${size}x${size} icon is not ${size} x ${size}"; exit 1; }
done
# Installed, the program needs nothing of the build folder.
said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$stage/root/usr/bin/velmora-pos" --version)
[ "$said" = "Velmora POS $version" ] || { echo "installed --version said: $said"; exit 1; }
if readelf -d "$stage/root/usr/bin/velmora-pos" | grep -q "$build"; then
  echo "the installed program still names the build folder"; exit 1
fi

# The package holds the same files and declares what they link.
(cd "$stage" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$stage/pkg" > /dev/null)
deb="$stage/pkg/velmora-pos_${version}_amd64.deb"
packaged=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort)
[ "$packaged" = "$expected" ] || { echo "packaged files differ:"; diff <(echo "$expected") <(echo "$packaged"); exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libwebkitgtk-6.0-4 libgtk-4-1 libsqlite3-0 libcurl4; do
  echo "$depends" | grep -q "$lib" || { echo "the package does not depend on $lib: $depends"; exit 1; }
done
echo "install and package: ok"
