#pragma once
// Helpers of the page tree that other commands share (the page properties,
// the page clipboard).

#include <set>
#include <string>
#include <vector>

class TFormDesign1;
class TStringList;

// The highest N among the pages' file names of the form "PAGE" + N (letter
// case aside; only the first 31 characters of a name, up to its first '.',
// count), and among the entries of the project's page folder, which a new
// page's file must not take in any letter case; 0 when there is none. With `stems`, adds the file-name stem of every
// page but the reference page (the selected one; with the designer's
// from-design-surface flag and a group selected, its first page), or of every
// page when `includeSelected` is set.
int MakeUniquePageName(TFormDesign1& designer, TStringList* stems, bool includeSelected);

// The numbers that new pages "PAGE" + N take, in turn: one past the highest
// that MakeUniquePageName counts, and once that would pass 9999 (the four
// digits that a page file's eight-character stem holds), the lowest from 1
// that no page's file name and no entry of the page folder has (as
// MakeUniquePageName reads numbers), so that a number never overflows and a
// new page's file never takes a name an entry there has in any case.
class TNewPageNumbers {
 public:
  explicit TNewPageNumbers(TFormDesign1& designer);
  // The next number; it counts as taken from then on.
  int Take();
  // A page file name given by other means (a pasted page that keeps its
  // name): its number counts as taken from then on.
  void Keep(const std::string& name);

 private:
  std::set<long long> taken_;
  long long highest_ = 0;
};

// The entries of the project's page folder whose name no page of the project
// has, letter case aside: the user's own files (notes, copies), which no
// page's file may take, since a save would take them for the page's file.
std::vector<std::string> UserEntriesOfPageFolder(TFormDesign1& designer);
// Of those, the stems of the entries named stem + ".XML" (the extension in
// any case): the file names that the page properties may not give a page.
void AddUserPageFileStems(TFormDesign1& designer, TStringList& stems);
