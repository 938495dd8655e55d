// The rules news accounts and proxies share: their stored lines, and how the
// current choice follows renames, deletions and a manager left unsaved.
#include <gtest/gtest.h>

#include <string>

#include "nntp/keyed_records.h"
#include "nntp/news_account.h"
#include "nntp/proxy_record.h"

namespace fhr {
namespace {

TEST(KeyedRecordsTest, StoredLinesRoundTripInFieldOrder) {
  // The line's name is the record's name, even when the name field says
  // otherwise or is missing: lookups go by the line's name.
  const StringList stored{"news1=host=one.example,key=other,port=119,extra=x",
                          "news2=lastarticle=5,host=two.example"};
  RecordRows rows(kNewsAccountKind);
  rows.Load(stored);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.Name(0), "news1");
  EXPECT_EQ(rows.Names(0), std::vector<std::string>{"news2"});
  EXPECT_EQ(rows.Lines(stored).lines(),
            (std::vector<std::string>{"news1=key=news1,host=one.example,port=119",
                                      "news2=key=news2,host=two.example,lastarticle=5"}));

  StringList proxy = NewProxyRecord();
  proxy.SetValue("proxy", "tor");
  proxy.SetValue("tor", "1");
  proxy.SetValue("host", "127.0.0.1");
  EXPECT_EQ(RecordLine(kProxyKind, proxy), "tor=proxy=tor,host=127.0.0.1,socks=no,tor=1");
  EXPECT_EQ(StoredNamesExcept(StringList{"a=x", "B=y", "c=z"}, "b"), (std::vector<std::string>{"a", "c"}));
}

TEST(KeyedRecordsTest, CurrentChoiceFollowsRenamesAndDeletions) {
  struct Case {
    const RecordKind* kind;
    std::string from, to, current;
    bool takes;
  };
  const Case renames[] = {
      // An account that is renamed becomes the active one...
      {&kNewsAccountKind, "a", "b", "a", true},
      {&kNewsAccountKind, "a", "b", "other", true},
      // ...unless the box already shows the new name or nothing changed.
      {&kNewsAccountKind, "a", "b", "b", false},
      {&kNewsAccountKind, "a", "a", "other", false},
      // A proxy takes the choice along only when it was the active one.
      {&kProxyKind, "a", "b", "A", true},
      {&kProxyKind, "a", "b", "other", false},
      {&kProxyKind, "a", "a", "a", false},
  };
  for (const Case& c : renames) {
    EXPECT_EQ(RenameTakesCurrent(*c.kind, c.from, c.to, c.current), c.takes)
        << c.kind->settingName << " " << c.from << "->" << c.to << " current " << c.current;
  }
  EXPECT_TRUE(DeleteClearsCurrent(kProxyKind, "tor", "TOR"));
  EXPECT_FALSE(DeleteClearsCurrent(kProxyKind, "tor", "work"));
  EXPECT_FALSE(DeleteClearsCurrent(kProxyKind, "none", "none"));
  EXPECT_FALSE(DeleteClearsCurrent(kNewsAccountKind, "news", "news")) << "a deleted account stays named";
}

TEST(KeyedRecordsTest, UnsavedManagerNeverLeavesAMissingCurrent) {
  const StringList stored{"news1=key=news1", "news2=key=news2"};
  EXPECT_EQ(CurrentAfterUnsavedClose("NEWS2", "news1", stored), "NEWS2");
  EXPECT_EQ(CurrentAfterUnsavedClose("none", "news1", stored), "none");
  // Renamed or added in the manager only: back to the choice it opened with.
  EXPECT_EQ(CurrentAfterUnsavedClose("renamed", "news1", stored), "news1");
}

}  // namespace
}  // namespace fhr
