# libcurl with OpenSSL as its TLS backend (the update policy, peer check off
# and host-name check on, behaves there as on Linux), HTTP and HTTPS only;
# curl.exe too, for diagnostics on a workstation. SSPI (not Schannel) lets
# it answer an NTLM or Negotiate proxy with the logged-on user's
# credentials, as a company proxy in a Windows domain expects. This curl's
# CMake offers CURL_WINDOWS_SSPI only together with Schannel and otherwise
# forces it off, so the recipe sets the switch it stands for,
# USE_WINDOWS_SSPI, itself (curl loads the SSPI DLL at run time: nothing
# more to link).
piece_source=curl
piece_binary=libcurl4-openssl-dev
piece_deps=(runtime openssl)
piece_build() {
  cmake_cross "$src" -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DBUILD_CURL_EXE=ON \
    -DCURL_USE_OPENSSL=ON -DOPENSSL_ROOT_DIR="$prefix" -DCURL_USE_SCHANNEL=OFF -DCURL_WINDOWS_SSPI=ON -DUSE_WINDOWS_SSPI=ON \
    -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF \
    -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DUSE_NGHTTP2=OFF -DCURL_USE_GSSAPI=OFF \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DENABLE_MANUAL=OFF
  cmake_build_install
}
