// The versions of the default template set, so that a template folder
// written by an older program can get the default files added since, and
// the current version of the default files it still holds untouched.
//
// A template folder records the version of the defaults it was written
// from in its manifest, as the comment line
//
//   $$// trelvo-wizard-defaults = 3
//
// (the manifest reader skips it; the last such line counts; a manifest
// without one is of version 1). A version that adds default files adds one
// row to the table in default_versions.cpp naming them and raises the mark
// at the end of the default manifest (templates/files/WIZPROJ.INF) to its
// number; their manifest lines are the default manifest's lines that name
// them. A version that improves default files adds a row that adds nothing
// and raises the mark; tools/default-history.py keeps the fingerprints of
// the earlier versions, by which an untouched one is known.
#pragma once

#include <cstdint>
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

// An earlier version of a default file, known by the fingerprint of its
// bytes (as the program wrote them): a folder's file that matches one is an
// untouched older default, which a newer version may replace; a file that
// matches none was changed by the user and is never replaced.
struct EarlierDefault {
    std::string_view name;  // upper-case name of the default file
    std::uint64_t fingerprint;
};
// Every earlier version of every default file (default_history.cpp, written
// by tools/default-history.py from the repository's history).
const std::vector<EarlierDefault>& EarlierDefaults();
// The fingerprint of a file's bytes (64-bit FNV-1a).
std::uint64_t DefaultFingerprint(std::string_view bytes);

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
    // The folder's files (their names as the folder has them) that are an
    // earlier default, untouched, which the current defaults improve.
    std::vector<std::string> replaced;
    bool Empty() const { return files.empty() && replaced.empty(); }
};

// The offer for the template folder `folder` (its manifest read there);
// empty when it is as new as the defaults, or lacks nothing they added and
// holds no untouched earlier default they improve. The manifest itself is
// never replaced: new files get their lines appended.
DefaultsOffer NewerDefaultsOffer(const std::string& folder,
                                 const std::vector<DefaultsRelease>& releases = DefaultsReleases(),
                                 const std::vector<EarlierDefault>& earlier = EarlierDefaults());

// Writes the offer's files into `folder` as new files (a file of that name
// is never replaced), puts the current defaults in place of its untouched
// earlier ones, and appends the new files' manifest lines and the version
// line to its manifest; every other byte of the folder stays as it was.
// False, with the reason in `error`, when a file cannot be written; what
// was written by then is taken away again (a file replaced by then was an
// untouched default: it stays the new one).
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
                                        const std::vector<DefaultsRelease>& releases = DefaultsReleases(),
                                        const std::vector<EarlierDefault>& earlier = EarlierDefaults());

// The user's file of remembered answers: $XDG_CONFIG_HOME (or ~/.config)
// /trelvo-wizard/declined-defaults; empty when neither is set.
std::string DeclinedDefaultsFile();

}  // namespace trelvo
