// The asset manifest: one row per file of the pack (name, kind, pixel size, what makes it).
// Read by the picture painter, the contact sheet and the pack tests; assets/manifest.tsv is
// the single list of names and sizes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gen {

enum class AssetKind { Png, Jpg, Mp3, Plist, Otf, Family, Set };

struct ManifestRow {
    std::string name;  // exactly as the game spells it, e.g. "Earn Coin.mp3"
    AssetKind kind = AssetKind::Png;
    int width = 0;  // pictures only
    int height = 0;
    std::string maker;  // painter, sound recipe, "particles" or "font"
    std::string param;  // painter variant, sound length range, particle keep time, family members
    std::string note;
    int line = 0;  // line in the file, for messages

    bool isPicture() const { return kind == AssetKind::Png || kind == AssetKind::Jpg; }
    // The painter's variant number; 0 when the column is "-".
    int variant() const;
};

// A set of every picture of the pack at `scale` pixels per design unit, same names, in
// `folder` of the pack; the root (folder "") holds the set of scale 1.
struct PictureSet {
    std::string folder;
    int scale = 1;
    int line = 0;  // 0 for the root
    // The pack name of a picture of this set: "2x/Coin_1_1-ipad.png".
    std::string name(const std::string& picture) const {
        return folder.empty() ? picture : folder + "/" + picture;
    }
};

struct Manifest {
    std::vector<ManifestRow> rows;  // every file, families excluded
    std::vector<ManifestRow> families;
    std::vector<PictureSet> sets;  // the root first, then each "set" row

    const ManifestRow* find(const std::string& name) const;
};

// Throws std::runtime_error naming the file and line on any malformed row or duplicate name.
Manifest readManifest(const std::string& path);
Manifest parseManifest(const std::string& text, const std::string& nameForErrors);

// "1-30" or "1,2,3,5" (a family's members); nullopt when malformed.
std::optional<std::vector<int>> parseMembers(const std::string& text);

// "0.3-0.95" (a sound's accepted length in seconds); nullopt when malformed.
struct SecondsRange {
    double min = 0, max = 0;
};
std::optional<SecondsRange> parseSecondsRange(const std::string& text);

// Replaces the single "%d" of a family pattern with n.
std::string expandFamily(const std::string& pattern, int n);

const char* kindName(AssetKind kind);

}  // namespace gen
