// What the fields of stored records and of configuration messages may hold,
// as one table over the engine's checks: a control byte (CR, LF, NUL, ESC,
// TAB, DEL) in any field, "=" or "," in a record's name and a port outside
// 1..65535 are refused, naming the field; everything accepted is stored and
// read back whole, a comma or "=" in a value included.
#include <gtest/gtest.h>

#include <string>

#include "nntp/keyed_records.h"
#include "nntp/news_account.h"
#include "nntp/proxy_record.h"
#include "nymconfig/config_fields.h"

namespace fhr {
namespace {

// Which engine check a row goes through: one of the two stored record kinds, or one of the two
// configuration-message checks, which have no record kind.
enum class Check { kAccount, kProxy, kConfigRecord, kNymOptions };

struct Row {
  Check check;
  const char* field;
  std::string value;
  // Compared as a prefix of the message, so a refusal that goes on to quote the value still
  // matches.
  const char* refusal;  // how the refusal begins; nullptr: accepted
};

struct Outcome {
  std::string message;
  std::string field;      // the field at fault, for the records
  StringList record;      // the record that was checked
  // Stays null for the configuration checks, which tells the loop to skip the field and round-trip
  // checks for those rows.
  const RecordKind* kind = nullptr;
};

// Starts from a record or message that passes its check, replaces only the field the row names,
// and runs the matching check. Any refusal therefore comes from that field alone.
Outcome Judge(const Row& row) {
  Outcome out;
  switch (row.check) {
    case Check::kAccount: {
      out.record = {"key=news", "host=news.example", "port=119", "auth=1", "userid=me", "password=pw", "tls=none"};
      out.record.SetValue(row.field, row.value);
      out.kind = &kNewsAccountKind;
      const AccountCheck check = CheckAccountRecord(out.record, {});
      out.message = check.message;
      out.field = check.field;
      break;
    }
    case Check::kProxy: {
      out.record = {"proxy=tor", "host=127.0.0.1", "port=9050", "socks=4a", "tor=1", "auth=1", "userid=u",
                    "password=pw"};
      out.record.SetValue(row.field, row.value);
      out.kind = &kProxyKind;
      const ProxyCheck check = CheckProxyRecord(out.record, {});
      out.message = check.message;
      out.field = check.field;
      break;
    }
    case Check::kConfigRecord: {
      StringList line = {"subno=2000", "subject=vell secret", "ephrase=esub pass", "kphrase=kp one",
                         "keyid=0x12345678"};
      std::string nym = "me@vell1.invalid";
      // The nym address is passed as its own argument, not as a field of the line, so a "nym" row
      // replaces that argument instead.
      if (std::string(row.field) == "nym") {
        nym = row.value;
      } else {
        line.SetValue(row.field, row.value);
      }
      out.message = CheckConfigRecordFields(nym, line);
      break;
    }
    case Check::kNymOptions: {
      const bool anonTo = std::string(row.field) == "anonto";
      // Only one argument comes from the row; the other keeps a passing value.
      out.message = CheckNymOptionFields(anonTo ? row.value : "mail2news@gw.invalid",
                                         anonTo ? " +acksend -nobcc" : row.value);
      break;
    }
  }
  return out;
}

TEST(FieldRefusals, ControlBytesNamesAndPortsInRecordsAndConfigurationMessages) {
  using std::string_literals::operator""s;
  const char* const kPort = "The port must be a number from 1 to 65535, not '";
  // Only a record's name is barred from "=" and ","; hosts, passwords and other values may hold
  // them, and the loop checks that they round-trip whole. The 20-digit port is beyond the range of
  // a 64-bit integer, so a parse that wrapped instead of refusing would show here.
  const Row rows[] = {
      // Accounts.
      {Check::kAccount, "key", "a=b", "The name may not hold \"=\"."},
      {Check::kAccount, "key", "a,b", "The name may not hold \",\"."},
      {Check::kAccount, "key", "a\rb", "The name may not hold a line break."},
      {Check::kAccount, "host", "news.example\r\nX", "The server may not hold a line break."},
      {Check::kAccount, "host", "a=b.example", nullptr},
      {Check::kAccount, "userid", "me\0x"s, "The user ID may not hold a control character (0x00)."},
      {Check::kAccount, "userid", "\x1b[8Ame", "The user ID may not hold a control character (0x1B)."},
      {Check::kAccount, "password", "pw\x7f", "The password may not hold a control character (0x7F)."},
      {Check::kAccount, "password", "p\tw", "The password may not hold a tab."},
      {Check::kAccount, "password", "p,w=\"x\" y", nullptr},
      {Check::kAccount, "port", "0", kPort},
      {Check::kAccount, "port", "-1", kPort},
      {Check::kAccount, "port", "65536", kPort},
      {Check::kAccount, "port", "70000", kPort},
      {Check::kAccount, "port", "99999", kPort},
      {Check::kAccount, "port", "99999999999999999999", kPort},
      {Check::kAccount, "port", "abc", kPort},
      {Check::kAccount, "port", "1", nullptr},
      {Check::kAccount, "port", "65535", nullptr},
      // Proxies.
      {Check::kProxy, "proxy", "p=q", "The name may not hold \"=\"."},
      {Check::kProxy, "proxy", "p,q", "The name may not hold \",\"."},
      {Check::kProxy, "host", "127.0.0.1\n", "The server may not hold a line break."},
      {Check::kProxy, "userid", "u\x01", "The user ID may not hold a control character (0x01)."},
      {Check::kProxy, "password", "\x7f", "The password may not hold a control character (0x7F)."},
      {Check::kProxy, "port", "0", kPort},
      {Check::kProxy, "port", "70000", kPort},
      {Check::kProxy, "port", "99999999999999999999", kPort},
      {Check::kProxy, "port", "9050x", kPort},
      {Check::kProxy, "port", "65535", nullptr},
      // Configuration messages.
      {Check::kConfigRecord, "nym", "me\r\n@vell1.invalid", "The nym address may not hold a line break."},
      {Check::kConfigRecord, "subject", "s\nBcc: x", "The subject line's subject may not hold a line break."},
      {Check::kConfigRecord, "subject", "s\x7f", "The subject line's subject may not hold a control character (0x7F)."},
      {Check::kConfigRecord, "subject", "gr\xc3\xbc\xc3\x9f", nullptr},
      {Check::kConfigRecord, "ephrase", "e\0"s,
       "The subject line's Encrypt-Subject passphrase may not hold a control character (0x00)."},
      {Check::kConfigRecord, "kphrase", "k\r", "The subject line's Encrypt-Key password may not hold a line break."},
      {Check::kConfigRecord, "kphrase", "kp one,kp two", nullptr},
      {Check::kNymOptions, "anonto", "gw@x.invalid\r\nX-Injected: yes", "The Anon-To field may not hold a line break."},
      {Check::kNymOptions, "anonto", "a@x.invalid,b=c@y.invalid", nullptr},
      {Check::kNymOptions, "options", " +acksend\t", "The options may not hold a tab."},
  };
  for (const Row& row : rows) {
    const Outcome out = Judge(row);
    const std::string what = std::string(row.field) + " '" + row.value + "'";
    if (row.refusal == nullptr) {
      EXPECT_EQ(out.message, "") << what;
    } else {
      EXPECT_TRUE(out.message.starts_with(row.refusal)) << what << ": " << out.message;
    }
    // The configuration checks have no stored form, so they end here.
    if (out.kind == nullptr) continue;
    if (row.refusal != nullptr) {
      // A refusal must name the field at fault, which lets a caller point the user at it.
      EXPECT_EQ(out.field, row.field) << what;
      continue;
    }
    // Accepted: stored among other lines and read back, the record is whole.
    StringList stored = {"other=key=other,host=h"};
    stored.Add(RecordLine(*out.kind, out.record));
    StringList read;
    // A full round trip through the stored text, as the database would hold it.
    read.SetText(stored.Text());
    ASSERT_EQ(read.size(), 2u) << what;
    EXPECT_EQ(RecordFromLine(*out.kind, read, 1).Value(row.field), row.value) << what;
    // The stored line is named by the value of the kind's name field.
    EXPECT_EQ(read.Name(1), out.record.Value(std::string(out.kind->nameField))) << what;
  }
}

}  // namespace
}  // namespace fhr
