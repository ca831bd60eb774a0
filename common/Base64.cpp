#include "Base64.h"

#include <cstdio>
#include <fstream>
#include <ostream>

#include "Log.h"

namespace {

struct Base64State {
  char alphabet[65] = {};
  std::ostream* out = nullptr;
  std::string line;
  std::FILE* input = nullptr;
  unsigned char block[256] = {};
  int blockLength = 0;
  int blockPosition = 256;
  bool endOfInput = false;
  bool readError = false;
};

Base64State gBase64;

constexpr size_t kLineLength = 72;

void buildAlphabet() {
  int i = 0;
  for (char c = 'A'; c <= 'Z'; ++c) gBase64.alphabet[i++] = c;
  for (char c = 'a'; c <= 'z'; ++c) gBase64.alphabet[i++] = c;
  for (char c = '0'; c <= '9'; ++c) gBase64.alphabet[i++] = c;
  gBase64.alphabet[i++] = '+';
  gBase64.alphabet[i++] = '/';
  gBase64.alphabet[i] = '\0';
}

void writeLine() {
  if (gBase64.out) {
    gBase64.out->write(gBase64.line.data(), std::streamsize(gBase64.line.size()));
    *gBase64.out << '\n';
    gBase64.out->flush();
  }
  gBase64.line.clear();
}

void finishLine() {
  if (!gBase64.line.empty()) writeLine();
}

void encodeGroup(const int* bytes, int count) {
  if (count <= 0) return;
  int b0 = bytes[0], b1 = count > 1 ? bytes[1] : 0, b2 = count > 2 ? bytes[2] : 0;
  const char* a = gBase64.alphabet;
  base64PutChar(a[b0 >> 2]);
  base64PutChar(a[((b0 & 3) << 4) | (b1 >> 4)]);
  base64PutChar(count > 1 ? a[((b1 & 15) << 2) | (b2 >> 6)] : '=');
  base64PutChar(count > 2 ? a[b2 & 63] : '=');
}

}  // namespace

bool base64Begin(std::ostream* out) {
  buildAlphabet();
  gBase64.out = out;
  gBase64.line.clear();
  return true;
}

bool base64Begin(std::fstream* out) { return base64Begin(static_cast<std::ostream*>(out)); }

std::ostream* base64Stream() { return gBase64.out; }

void base64PutChar(char c) {
  if (gBase64.line.size() >= kLineLength) writeLine();
  gBase64.line += c;
}

bool base64ReadBlock() {
  if (gBase64.endOfInput || !gBase64.input) return false;
  size_t n = std::fread(gBase64.block, 1, sizeof gBase64.block, gBase64.input);
  if (n > 0) {
    gBase64.blockLength = int(n);
    gBase64.blockPosition = 0;
    return true;
  }
  // A read error ends the input like its end; the encoder reports it instead of stopping the
  // whole process.
  if (std::ferror(gBase64.input)) gBase64.readError = true;
  gBase64.endOfInput = true;
  return false;
}

int base64GetByte() {
  if (gBase64.blockPosition >= gBase64.blockLength) {
    if (!base64ReadBlock()) return -1;
  }
  return gBase64.block[gBase64.blockPosition++];
}

int base64GetSignificantByte() {
  int c;
  do {
    c = base64GetByte();
  } while (c >= 0 && c <= 32);
  return c;
}

int base64_encode(const char* path) {
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return 1;
  gBase64.input = file;
  gBase64.blockLength = 0;
  gBase64.blockPosition = 256;
  gBase64.endOfInput = false;
  gBase64.readError = false;
  gBase64.line.clear();
  while (!gBase64.endOfInput) {
    int group[3];
    int count = 0;
    while (count < 3) {
      int c = base64GetByte();
      if (c < 0) break;
      group[count++] = c;
    }
    encodeGroup(group, count);
  }
  std::fclose(file);
  gBase64.input = nullptr;
  finishLine();
  if (gBase64.readError) {
    printValue("Error reading file", path);
    return 2;
  }
  return 0;
}

int base64EncodeBuffer(const unsigned char* bytes, int64_t count) {
  gBase64.line.clear();
  if (bytes) {
    for (int64_t p = 0; p < count; p += 3) {
      int group[3];
      int n = 0;
      for (int64_t i = p; i < p + 3 && i < count; ++i) group[n++] = bytes[i];
      encodeGroup(group, n);
    }
  }
  finishLine();
  return 0;
}

int base64EncodeBuffer(const std::vector<unsigned char>& bytes) {
  return base64EncodeBuffer(bytes.data(), int64_t(bytes.size()));
}

int base64EncodeBuffer(const std::string& bytes) {
  return base64EncodeBuffer(reinterpret_cast<const unsigned char*>(bytes.data()), int64_t(bytes.size()));
}
