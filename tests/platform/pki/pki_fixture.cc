/*
 * Makes the test keys, certificates and containers by running openssl, and keeps them in one
 * folder per build. The first call that needs the folder goes through TheFixture to Make, which
 * takes a lock and either accepts a completed folder or has MakeAside build one and rename it.
 * Inside, Run records the first failed command in `error` and turns the later ones into no-ops.
 * FixtureError passes that text to the tests, which should look at it before they use FixtureDir.
 */
#include "platform/pki/pki_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>


namespace fs = std::filesystem;

namespace pki::testing {
namespace {

// -subj replaces the dn section on the command line. The other sections are chosen by name with
// -extensions. Only ca_ext allows signing certificates, and server_ext names the address as an IP
// entry, which TLS clients compare with the address they connect to.
constexpr const char* kConfig = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = unused
[ca_ext]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[company_ext]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,nonRepudiation,keyEncipherment
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[server_ext]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1
)";

// Takes the folder as an argument because MakeFiles calls it while TheFixture is still
// initialising its static. Going through TheFixture from there would enter that initialisation
// again.
bool MakePfxIn(const fs::path& dir, const fs::path& out, const std::string& password, bool legacy) {
  std::vector<std::string> argv = {"openssl", "pkcs12", "-export", "-inkey",
                                   (dir / "empresa.key").string(), "-in",
                                   (dir / "empresa.pem").string(), "-certfile",
                                   (dir / "ca.pem").string(), "-out", out.string(), "-passout",
                                   "pass:" + password};
  if (legacy) argv.push_back("-legacy");
  return RunTool(argv, true).ok();
}

// Change the number when the files change, so that a build folder makes
// them afresh.
constexpr const char* kFolder = "test-pki-2";

struct Fixture {
  // While files are being made this is the temporary folder, so P and the commands write there.
  // Make points it at the final folder on success.
  fs::path dir;
  std::string error;

  bool Run(std::vector<std::string> argv) {
    // Later commands need the files of earlier ones, so after a failure they would only fail too
    // and hide the first cause.
    if (!error.empty()) return false;
    testsupport::CommandResult r = RunTool(argv, true);
    if (!r.ok()) {
      error = "command failed:";
      for (const std::string& a : argv) error += " " + a;
      error += "\n" + r.output;
    }
    return r.ok();
  }
  std::string P(const char* name) const { return (dir / name).string(); }

  // A key and a certificate signed by the CA.
  void Issue(const char* stem, const std::string& subject, const char* ext, const char* serial) {
    const std::string s(stem);
    Run({"openssl", "req", "-config", P("openssl.cnf"), "-new", "-newkey", "rsa:2048", "-nodes",
         "-keyout", P((s + ".key").c_str()), "-out", P((s + ".csr").c_str()), "-subj", subject,
         "-utf8"});
    Run({"openssl", "x509", "-req", "-in", P((s + ".csr").c_str()), "-CA", P("ca.pem"), "-CAkey",
         P("ca.key"), "-set_serial", serial, "-days", "3650", "-extfile", P("openssl.cnf"),
         "-extensions", ext, "-out", P((s + ".pem").c_str())});
  }

  // Made once per build folder and kept: every test process (and every
  // test program) of the build takes the same files. Made aside and renamed
  // into place under a lock, so that concurrent tests never see half of it.
  void Make() {
    const fs::path final_dir = fs::path(MENU_BUILD_DIR) / kFolder;
    // The lock file lies beside the folder, not in it, since the folder itself is removed and
    // renamed. O_CLOEXEC keeps the openssl processes from inheriting the descriptor, which would
    // hold the lock for as long as they had it open.
    const int lock = ::open((final_dir.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
      error = "cannot lock " + final_dir.string();
      return;
    }
    // Checked under the lock: a process that waited while another made the files finds the marker
    // and makes nothing.
    if (!fs::exists(final_dir / "complete")) MakeAside(final_dir);
    ::close(lock);
    if (error.empty()) dir = final_dir;
  }

  void MakeAside(const fs::path& final_dir) {
    std::error_code ec;
    // Clears a folder left without its marker. Renaming onto a folder that is not empty would
    // fail.
    fs::remove_all(final_dir, ec);
    // mkdtemp writes the final name over the X's in this string. The folder is a sibling of the
    // final one, so the rename stays within one file system.
    std::string tmpl = final_dir.string() + "-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) {
      error = "cannot make a folder beside " + final_dir.string();
      return;
    }
    dir = tmpl;
    MakeFiles();
    if (error.empty()) {
      // Written last, and only when no command failed, so a folder with this marker holds the full
      // set.
      std::ofstream(dir / "complete") << "made\n";
      fs::rename(dir, final_dir, ec);
      if (ec) error = "cannot rename " + dir.string() + ": " + ec.message();
    }
    if (!error.empty()) fs::remove_all(dir, ec);
  }

  void MakeFiles() {
    std::ofstream(dir / "openssl.cnf") << kConfig;
    Run({"openssl", "req", "-config", P("openssl.cnf"), "-x509", "-newkey", "rsa:2048", "-nodes",
         "-keyout", P("ca.key"), "-out", P("ca.pem"), "-days", "3650", "-set_serial", "1",
         "-extensions", "ca_ext", "-utf8", "-subj",
         "/C=UY/O=Autoridad de Prueba/CN=Autoridad Certificadora Pública de Prueba"});
    // The company, the two variants and the server have different serial numbers, 4660 to 4663,
    // because an issuer and a serial number together identify a certificate.
    Issue("empresa", "/C=UY/O=Empresa de Prueba S.A./CN=Empresa de Prueba/serialNumber=RUC210000000017",
          "company_ext", kCompanySerialDecimal);
    Issue("norut", "/C=UY/O=Sin Numero/CN=Sin Numero", "company_ext", "4661");
    Issue("shortrut", "/serialNumber=RUC12/CN=Corto", "company_ext", "4663");
    Issue("server", "/CN=127.0.0.1", "server_ext", "4662");
    // -x509 makes this one self-signed, so it does not chain to the CA above.
    Run({"openssl", "req", "-config", P("openssl.cnf"), "-x509", "-newkey", "rsa:2048", "-nodes",
         "-keyout", P("dgi.key"), "-out", P("dgiprueba.pem"), "-days", "3650", "-subj",
         "/C=UY/O=DGI/CN=CERT_DGI_EFACTURA"});
    Run({"openssl", "x509", "-in", P("empresa.pem"), "-outform", "DER", "-out", P("empresa.cer")});
    Run({"openssl", "pkcs8", "-topk8", "-in", P("empresa.key"), "-out", P("key.p8"), "-passout",
         std::string("pass:") + kPassword});
    Run({"openssl", "rsa", "-in", P("empresa.key"), "-out", P("key-plain.pem")});
    Run({"openssl", "rsa", "-in", P("empresa.key"), "-pubout", "-out", P("public.pem")});
    for (std::string stem : {"norut", "shortrut"}) {
      Run({"openssl", "pkcs12", "-export", "-inkey", P((stem + ".key").c_str()), "-in",
           P((stem + ".pem").c_str()), "-out", P((stem + ".pfx").c_str()), "-passout",
           std::string("pass:") + kPassword});
    }
    // MakePfxIn runs its command outside Run and so leaves `error` empty; the message is set here.
    if (error.empty() && (!MakePfxIn(dir, dir / "empresa.pfx", kPassword, false) ||
                          !MakePfxIn(dir, dir / "legacy.pfx", kPassword, true))) {
      error = "cannot make the containers";
    }
  }

};

Fixture& TheFixture() {
  static Fixture f;
  // A function's static is initialised once, even with several threads, so Make runs once per
  // process. The comma expression calls it and yields the value to store.
  static const bool made = (f.Make(), true);
  (void)made;
  return f;
}

}  // namespace

const fs::path& FixtureDir() { return TheFixture().dir; }

const std::string& FixtureError() { return TheFixture().error; }

bool MakePfx(const fs::path& out, const std::string& password, bool legacy) {
  return MakePfxIn(TheFixture().dir, out, password, legacy);
}

void CopyFixture(const std::string& file, const fs::path& dir, const std::string& name) {
  fs::copy_file(FixtureDir() / file, dir / (name.empty() ? file : name),
                fs::copy_options::overwrite_existing);
}

testsupport::CommandResult RunTool(const std::vector<std::string>& argv, bool with_errors, int seconds) {
  // timeout ends the command after `seconds`, and kills it 5 seconds later if it is still running.
  std::string command = "timeout -k 5 " + std::to_string(seconds);
  for (const std::string& a : argv) {
    std::string quoted = "'";
    // Inside single quotes the shell takes everything literally except the quote itself, which is
    // closed, escaped and reopened: a'b becomes 'a'\''b'.
    for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += " " + quoted + "'";
  }
  if (with_errors) command += " 2>&1";
  return testsupport::RunCommand(command);
}

std::string ReadBytes(const fs::path& path) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace pki::testing
