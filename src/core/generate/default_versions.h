// The versions of the default template set, so that a template folder
// written by an older program can get the default files added since.
//
// A template folder records the version of the defaults it was written
// from in its manifest, as the comment line
//
//   $$// trelvo-wizard-defaults = 2
//
// (the manifest reader skips it; the last such line counts; a manifest
// without one is of version 1). A version that adds default files adds one
// row to the table in default_versions.cpp naming them and raises the mark
// at the end of the default manifest (templates/files/WIZPROJ.INF) to its
// number; their manifest lines are the default manifest's lines that name
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trelvo {

struct DefaultsRelease {
    int version;
    std::vector<std::string_view> addedFiles;  // upper-case names of the default files it adds
};

// Every version after the first, oldest first.
const std::vector<DefaultsRelease>& DefaultsReleases();

// The version of the default set this program carries.
int CurrentDefaultsVersion(const std::vector<DefaultsRelease>& releases = DefaultsReleases());

// The comment line that records `version` in a manifest.
std::string DefaultsVersionLine(int version);

// The version a manifest's text records (1 without a mark).
int ManifestDefaultsVersion(std::string_view manifest);

// What the defaults of versions newer than the folder's add and the folder
// lacks: the files (as the defaults name them) and the default manifest's
// lines naming them.
struct DefaultsOffer {
    int folderVersion = 1;
    int version = 1;  // the version the folder is brought to
    std::vector<std::string> files;
    std::vector<std::string> manifestLines;
    bool Empty() const { return files.empty(); }
};

// The offer for the template folder `folder` (its manifest read there);
// empty when it is as new as the defaults or lacks nothing they added.
DefaultsOffer NewerDefaultsOffer(const std::string& folder,
                                 const std::vector<DefaultsRelease>& releases = DefaultsReleases());

// Writes the offer's files into `folder` as new files (a file of that name
// is never replaced) and appends their manifest lines and the version line
// to its manifest; every other byte of the folder stays as it was. False,
// with the reason in `error`, when a file cannot be written; what was
// written by then is taken away again.
bool AddNewerDefaults(const std::string& folder, const DefaultsOffer& offer, std::string& error);

// The question the start-up asks about an offer.
std::string NewerDefaultsQuestion(const std::string& folder, const DefaultsOffer& offer);

// "No" to an offer is remembered for the folder and the version, in the
// file `memory` (one line "<version> <folder>" per answer).
bool DefaultsOfferDeclined(const std::string& memory, const std::string& folder, int version);
void RememberDefaultsOfferDeclined(const std::string& memory, const std::string& folder, int version);

// The start-up's part: when the folder lacks files of newer defaults and no
// earlier No for this folder and version is remembered in `memory`, asks
// (the prompt) whether to add them; Yes adds them (a failure is shown in an
// error box), No is remembered.
enum class DefaultsOfferOutcome { Nothing, Added, Declined, Failed };
DefaultsOfferOutcome OfferNewerDefaults(const std::string& folder, const std::string& memory,
                                        const std::vector<DefaultsRelease>& releases = DefaultsReleases());

// The user's file of remembered answers: $XDG_CONFIG_HOME (or ~/.config)
// /trelvo-wizard/declined-defaults; empty when neither is set.
std::string DeclinedDefaultsFile();

}  // namespace trelvo
