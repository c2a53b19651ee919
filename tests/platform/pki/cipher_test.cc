/*
 * Checks triple DES in CBC mode without padding: the output is decrypted by the openssl command
 * line, and input that does not fit whole blocks is refused.
 */
#include "platform/pki/cipher.h"

#include <gtest/gtest.h>

#include "platform/pki/codec.h"
#include "platform/pki/pki_fixture.h"
#include "support/temp_dir.h"

namespace pki {
namespace {

TEST(CipherTest, OutputIsAsLongAsTheInputAndDecryptsWithOpenssl) {
  const std::string key = *RandomBytes(kTdesKeyBytes), iv = *RandomBytes(kTdesBlockBytes);
  const std::string data = "<Compl_Fiscal_Data>1234</Compl_Fiscal_Data>     ";  // 48 bytes
  std::optional<std::string> enc = TdesCbcEncrypt(key, iv, data);
  ASSERT_TRUE(enc);
  EXPECT_EQ(enc->size(), data.size());
  testsupport::TempDir work;
  work.Write("enc", *enc);
  // -nopad matches TdesCbcEncrypt, which adds nothing to the 48 bytes, six blocks of 8. Otherwise
  // openssl would treat the last bytes as padding.
  testsupport::CommandResult r =
      testing::RunTool({"openssl", "enc", "-d", "-des-ede3-cbc", "-nopad", "-K", HexFromBytes(key),
                           "-iv", HexFromBytes(iv), "-in", (work.path() / "enc").string()});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.output, data);
}

TEST(CipherTest, WrongLengthsAreRefused) {
  const std::string key(kTdesKeyBytes, 'k'), iv(kTdesBlockBytes, 'i');
  EXPECT_EQ(TdesCbcEncrypt(key, iv, "seven b"), std::nullopt);
  EXPECT_EQ(TdesCbcEncrypt(key.substr(1), iv, "eight b!"), std::nullopt);
  EXPECT_EQ(TdesCbcEncrypt(key, iv + "x", "eight b!"), std::nullopt);
  // Zero bytes are a whole number of blocks, so the result is an empty text and not a refusal.
  EXPECT_EQ(TdesCbcEncrypt(key, iv, ""), std::string());
}

}  // namespace
}  // namespace pki
