#include "cp932.h"

#include <cerrno>
#include <iconv.h>

namespace shelfy {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (Ok()) iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle() const { return m_cd; }

 private:
  iconv_t m_cd;
};

// Converts as much of |in| as iconv takes; |in| is advanced past it. Returns
// the errno that stopped it, 0 at the end of the input.
int ConvertSome(iconv_t cd, std::string_view& in, std::string& out) {
  char buffer[256];
  // iconv's prototype wants a non-const input pointer; it never writes there.
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  int error = 0;
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, sizeof buffer - dstLeft);
    if (r == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      error = errno;
      break;
    }
  }
  in.remove_prefix(in.size() - srcLeft);
  return error;
}

}  // namespace

std::string DecodeCp932(std::string_view bytes) {
  std::string out;
  const Converter conv("UTF-8", "CP932");
  if (!conv.Ok()) {
    // Without the converter, at least the ASCII part stays readable.
    for (const char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x80) out.push_back(c);
      else out.append(kReplacement);
    }
    return out;
  }
  while (!bytes.empty()) {
    if (ConvertSome(conv.Handle(), bytes, out) == 0) break;
    // An invalid or cut-off character: mark it and go on after its first byte.
    out.append(kReplacement);
    bytes.remove_prefix(1);
    iconv(conv.Handle(), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::optional<std::string> EncodeCp932(std::string_view utf8) {
  const Converter conv("CP932", "UTF-8");
  if (!conv.Ok()) return std::nullopt;
  std::string out;
  if (ConvertSome(conv.Handle(), utf8, out) != 0) return std::nullopt;
  return out;
}

}  // namespace shelfy
