# 32-bit: the i686 compiler's version, and its runtime's DWARF unwinder DLL.
piece_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-i686-posix)
piece_build() {
  mkdir -p "$stage$prefix/bin"
  local gcc_dir
  gcc_dir=$(dirname "$("$triplet-gcc-posix" -print-libgcc-file-name)")
  cp "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_dw2-1.dll" "$stage$prefix/bin/"
  cp "/usr/$triplet/lib/libwinpthread-1.dll" "$stage$prefix/bin/"
}
