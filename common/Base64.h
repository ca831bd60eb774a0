// Base64 (standard alphabet, "=" padding) in lines of 72 characters to a stream chosen first
// with base64Begin. One encoding at a time: the state is process-wide.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

bool base64Begin(std::ostream* out);
bool base64Begin(std::fstream* out);
std::ostream* base64Stream();
// 0 done, 1 the file could not be opened (nothing written), 2 a read error ended the encoding
// early (what was read is written and its last line ended; "Error reading file" is printed).
int base64_encode(const char* path);
int base64EncodeBuffer(const unsigned char* bytes, int64_t count);
int base64EncodeBuffer(const std::vector<unsigned char>& bytes);
int base64EncodeBuffer(const std::string& bytes);

// Internals of the file reader, exposed for the tests.
bool base64ReadBlock();
int base64GetByte();
int base64GetSignificantByte();
void base64PutChar(char c);
