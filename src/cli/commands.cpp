/*
 * Builds fhr-cli's fixed table of subcommands once, on the first call, as a function-local static,
 * and returns it by reference every time after. Each entry pairs a name with its argument usage, a
 * one-line summary, whether it needs the data directory, and the function that runs it. Run finds
 * a command by comparing the first non-option argument with each name, keeping the last entry that
 * matches, so a duplicated name would hide the earlier entry.
 */
#include "cli/commands.h"

namespace fhr::cli {

const std::vector<Command>& Commands() {
  // Only tag has needsDataDir false; every other entry runs with the data directory opened and
  // locked first. Run also checks the gpg program by name for keys, config, get, decrypt, reply
  // and secure (all but secure status), so renaming one of these here leaves that check behind
  // unless RunsGpg is changed to match.
  static const std::vector<Command> commands = {
      {"paths", "", "show the program, data and GnuPG directories and the files in use", true, RunPaths},
      {"settings", "get NAME | set NAME VALUE | ls",
       "read or change a value of the [settings] section of the settings file", true, RunSettings},
      {"ls", "", "list the stored messages, newest first (stamp, read, date, From, subject, size)", true,
       RunListMessages},
      {"show", "STAMP", "print the stored message with that stamp", true, RunShowMessage},
      {"rm", "STAMP", "delete the stored message with that stamp", true, RunRemoveMessage},
      {"db", "ls [PATH] | cat PATH | put PATH | rm PATH",
       "list, print, write (from stdin) or delete the database's records by key path", true, RunDb},
      {"pack", "", "copy the database's live records into a smaller file", true, RunPack},
      {"keys", "", "list the nym keys (secret keys) as the program sees them: short ID and user ID", true, RunKeys},
      {"keyrings", "[--secret FILE] [--public FILE]", "show the keyrings gpg.conf names, or set them", true,
       RunKeyrings},
      {"tag", "esub SUBJECT | idea SUBJECT | hsub | test TAG",
       "make an ESUB (Blowfish or IDEA form) or HSUB from a secret on stdin; test a tag", false, RunTag},
      {"subject",
       "add --hsub | --esub [--ekey] --keyid ID | ls | enable|disable|rm SUBNO | set SUBNO [--active|--inactive] "
       "[--subject] [--esub|--hsub] [--ekey|--no-ekey] [--keyid ID]",
       "add, list, change (secrets from stdin), switch on or off, or remove subject lines", true, RunSubject},
      {"account", "add NAME --host HOST [...] | set NAME [...] | ls | rm NAME | use NAME|none",
       "add, change, list or remove news accounts (password from stdin), or choose the active one", true,
       RunAccount},
      {"proxy", "add [NAME] --host HOST --port N --socks 4|4a|5 [...] | set NAME [...] | ls | rm NAME | use NAME|none",
       "add, change, list or remove SOCKS proxies (password from stdin), or choose the active one", true, RunProxy},
      {"nymserver", "add DOMAIN --type vell|tyde [--enckey 3DES|CAST|IDEA] | set DOMAIN [...] | ls | rm DOMAIN",
       "add, change, list or remove the known nymservers and their type", true, RunNymserver},
      {"config", "create|delete NYM [--anon-to GATEWAYS] [--options \"+acksend -nobcc ...\"] [--handoff]",
       "print the message that creates or deletes the nym at its nymserver, or hand it to the companion program "
       "(vell create: Anon-To and options as given, else as stored or the defaults, and stored back); "
       "with --handoff exit 1 when it reached neither the companion nor the clipboard",
       true, RunConfig},
      {"get", "[--account NAME]", "fetch the new articles and store those tagged for your subject lines", true,
       RunGet},
      {"check", "[--account NAME]", "count the waiting messages from the subjects alone, fetching nothing", true,
       RunCheck},
      {"catchup", "[--account NAME]", "skip to the newest article of the newsgroup without reading", true,
       RunCatchUp},
      {"secure", "on | off | passphrase | status",
       "encrypt the database between runs, stop that, change its passphrase, or show the mode", true, RunSecure},
      {"decrypt", "STAMP [--save]",
       "decrypt a stored nym message (key passphrase from the terminal or --passphrase-fd) and print it; "
       "--save stores it decrypted",
       true, RunDecrypt},
      {"reply", "STAMP [--handoff]",
       "print the reply to a stored message (the nym line, then the message without its Encrypt-Key layers); "
       "--handoff hands it to the companion program fhl (exit 1 when it reached neither fhl nor the clipboard)",
       true, RunReply},
      {"notices", "ls | reset [KEY]",
       "list the notices you asked not to see again (\"dontshow\"), or show all or one of them again", true,
       RunNotices},
  };
  // The table is built on the first call, once even when several threads make that call, and it
  // lives until the program exits.
  return commands;
}

}  // namespace fhr::cli
