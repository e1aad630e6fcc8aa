# 32-bit: OpenSSL's mingw target (libcrypto-3.dll, libssl-3.dll), without
# assembler: its 32-bit x86 code asks for relocations MinGW's assembler
# cannot write (BFD_RELOC_386_GOTPC).
piece_build() {
  CC="ccache $triplet-gcc-posix" CXX="ccache $triplet-g++-posix" \
    AR=$triplet-ar RANLIB=$triplet-ranlib RC=$triplet-windres \
    perl "$src/Configure" mingw shared no-tests no-asm \
    --prefix="$prefix" --libdir=lib --openssldir="$prefix/ssl"
  make -j "$jobs" build_sw
  make DESTDIR="$stage" install_sw
}
