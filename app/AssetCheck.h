// The start-up check of the asset pack against its manifest (manifest.tsv in the pack): every
// listed file is there, every picture is the one built and its header reads, so a missing or broken
// picture, sound, font or particle file stops the game at once, by name, instead of mid-scene.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kPackManifest = "manifest.tsv";
// The exit status of a broken asset pack (the runner's asset-error status).
inline constexpr int kAssetErrorStatus = 3;

struct AssetProblem {
    std::string name;  // as the manifest spells it, or the manifest's own name
    std::string why;
};

// Every problem of the pack in folder `root`; empty when every listed file reads. Pictures are
// read whole against the byte size and hash the pack's manifest gives, then their header
// (size); fonts: their tables; particle files: the whole description and its texture's
// header; sounds: the first bytes.
std::vector<AssetProblem> checkAssetPack(const std::string& root);
