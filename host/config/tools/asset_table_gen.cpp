// Turns the front-end build output into the embedded asset table: every file
// Brotli-compressed, written as C++ arrays with a sorted key table, and the
// policy hash sources of the scripts the shell injects into every page.
// Usage: asset_table_gen <web build folder> <output .cpp> [injected script...]
#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> compress(const std::vector<unsigned char>& data) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(data.size()) + 16);
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(), data.data(), &size,
                             out.data())) {
    throw std::runtime_error("brotli failed");
  }
  out.resize(size);
  return out;
}

std::vector<unsigned char> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The policy's source form of a script's SHA-256: 'sha256-<base64>'.
std::string hash_source(const std::vector<unsigned char>& script) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(script.data(), script.size(), digest);
  unsigned char base64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<char*>(base64)) + "'";
}

std::string cpp_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: asset_table_gen <web build folder> <output .cpp> [injected script...]\n";
    return 2;
  }
  fs::path root = argv[1];
  std::vector<std::pair<std::string, fs::path>> files;
  if (fs::is_directory(root)) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) files.emplace_back("/" + fs::relative(entry.path(), root).generic_string(), entry);
    }
  }
  std::sort(files.begin(), files.end());

  std::ofstream out(argv[2], std::ios::binary);
  out << "// Generated from the front-end build by asset_table_gen. Do not edit.\n"
         "#include \"config/asset_table.h\"\n\nnamespace corvane {\nnamespace {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::vector<unsigned char> data = read_file(files[i].second);
    std::vector<unsigned char> packed = compress(data);
    out << "// " << files[i].first << ": " << data.size() << " bytes\n";
    out << "constexpr unsigned char kFile" << i << "[] = {";
    for (std::size_t k = 0; k < packed.size(); ++k) out << (k % 24 == 0 ? "\n" : "") << int(packed[k]) << ",";
    out << "};\nconstexpr std::size_t kSize" << i << " = " << data.size() << ";\n";
  }
  out << "}  // namespace\n\n// Sorted by key for an exact-match binary search.\nconst AssetEntry kAssetTable[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "    {" << cpp_string(files[i].first) << ", kFile" << i << ", sizeof(kFile" << i << "), kSize" << i
        << "},\n";
  }
  if (files.empty()) out << "    {\"\", nullptr, 0, 0},\n";
  out << "};\nconst std::size_t kAssetCount = " << files.size() << ";\n\nconst char* const kCspScriptHashes[] = {\n";
  for (int i = 3; i < argc; ++i) out << "    " << cpp_string(hash_source(read_file(argv[i]))) << ",\n";
  out << "    nullptr,\n};\n\n}  // namespace corvane\n";
  return out ? 0 : 1;
}
