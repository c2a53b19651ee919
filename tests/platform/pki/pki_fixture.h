// Certificates and keys for the tests, made with the openssl command line
// once per build folder (in <build>/test-pki-N) and shared, read-only, by
// every test:
//
//   ca.pem / ca.key             a CA whose name holds "ó" (as UTF-8)
//   empresa.pem / empresa.key   the company, subject serialNumber=RUC210000000017,
//                               issued by the CA; empresa.cer its DER form
//   empresa.pfx                 modern container (AES, PBKDF2) of key and certificate
//   legacy.pfx                  the same in the legacy form (RC2-40 and 3DES, SHA-1 MAC)
//   norut.pem / norut.pfx       a company certificate without a serialNumber
//   shortrut.pem / .pfx         subject "CN=Corto,serialNumber=RUC12"
//   dgiprueba.pem / dgi.key     the tax authority's test certificate
//   server.pem / server.key     a TLS server for 127.0.0.1, issued by the CA
//   key.p8 / key-plain.pem      the company key, protected and unprotected
//   public.pem                  the company's public key
//
// Every container and protected key opens with kPassword.
#ifndef TESTS_PLATFORM_PKI_PKI_FIXTURE_H_
#define TESTS_PLATFORM_PKI_PKI_FIXTURE_H_

#include <filesystem>
#include <string>
#include <vector>

#include "support/command.h"

namespace pki::testing {

constexpr const char* kPassword = "Clave-De-Prueba";
constexpr const char* kCompanySerialDecimal = "4660";  // -set_serial of empresa.pem

// The folder, made on first use; empty when a command failed (the test
// then fails with FixtureError()).
const std::filesystem::path& FixtureDir();
const std::string& FixtureError();

// A container of the company's key and certificate under `password`.
bool MakePfx(const std::filesystem::path& out, const std::string& password, bool legacy = false);

// Copies a fixture file into `dir` under `name` (its own name when empty).
void CopyFixture(const std::string& file, const std::filesystem::path& dir,
                 const std::string& name = "");

std::string ReadBytes(const std::filesystem::path& path);

// Runs a command-line tool with these arguments (each quoted for the
// shell) through testsupport::RunCommand, bounded by `seconds`. With
// `with_errors`, its standard error is collected with its output.
testsupport::CommandResult RunTool(const std::vector<std::string>& argv, bool with_errors = false,
                                   int seconds = 60);

}  // namespace pki::testing

#endif  // TESTS_PLATFORM_PKI_PKI_FIXTURE_H_
