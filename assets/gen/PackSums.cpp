// The pack's own manifest: the source manifest as it stands, then the byte size and content
// hash of every picture as built (one "NAME sum BYTES HASH" row each, the sets' copies
// included), so the start-up check knows a cut or damaged picture from the one built.
//   pack_sums MANIFEST PACK OUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/ContentHash.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: pack_sums MANIFEST PACK OUT\n";
        return 2;
    }
    const std::string pack = argv[2];
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "pack_sums: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> sets, pictures;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        std::istringstream fields(line);
        for (std::string c; std::getline(fields, c, '\t');) cols.push_back(c);
        if (cols.size() < 2) continue;
        if (cols[1] == "set") sets.push_back(cols[0]);
        if (cols[1] == "png" || cols[1] == "jpg") pictures.push_back(cols[0]);
    }
    std::string out = text.str();
    out += "\n# The pictures as built: byte size and content hash (written by the build)\n";
    std::vector<std::string> folders{""};
    for (const std::string& set : sets) folders.push_back(set + "/");
    for (const std::string& folder : folders)
        for (const std::string& name : pictures) {
            const std::string file = folder + name;
            std::string path = pack;
            path += '/';
            path += file;
            auto content = engine::hashFile(path);
            if (!content) {
                std::cerr << "pack_sums: cannot read " << pack << "/" << file << "\n";
                return 1;
            }
            out += file + "\tsum\t" + std::to_string(content->bytes) + "\t" +
                   engine::contentHashText(content->hash) + "\n";
        }
    const std::string tmp = std::string(argv[3]) + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o << out;
        if (!o.flush()) {
            std::cerr << "pack_sums: cannot write " << tmp << "\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[3]) != 0) {
        std::cerr << "pack_sums: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
