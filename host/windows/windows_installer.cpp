/*
 * Decides whether an installer file is accepted, in two steps. The system first judges the
 * signature; only when that passes is the signing certificate looked up and its display name
 * compared with the expected one. Each helper works from the path alone and releases its handles
 * before returning.
 */
#include "windows_host.h"

// First, in a block of its own: the headers below use its types.
#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <iostream>
#include <vector>

namespace winhost {

namespace {

// The system's trust verdict on the file's embedded signature: valid,
// chained to a trusted root, not revoked as far as the system can tell.
bool trustedBySystem(const std::wstring& path) {
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof(file);
  file.pcwszFilePath = path.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG verdict = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  // The verify call leaves state behind in data, so the same structure goes back to have it freed.
  // The verdict is kept from the first call.
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return verdict == ERROR_SUCCESS;
}

// The display name of the certificate that signed the file; "" when none.
std::wstring signerName(const std::wstring& path) {
  HCERTSTORE store = nullptr;
  HCRYPTMSG message = nullptr;
  DWORD encoding = 0, contentType = 0, formatType = 0;
  // Only an embedded signature matches this query; a file without one ends here with an empty
  // name.
  if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                        CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &contentType, &formatType, &store, &message,
                        nullptr))
    return {};
  std::wstring name;
  DWORD size = 0;
  if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) && size > 0) {
    std::vector<BYTE> buffer(size);
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) {
      // The issuer and serial number point into buffer, which must therefore live until the lookup
      // is done.
      const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
      // The store may hold several certificates of the chain; issuer and serial number together
      // pick out the signer's.
      CERT_INFO wanted{};
      wanted.Issuer = signer->Issuer;
      wanted.SerialNumber = signer->SerialNumber;
      PCCERT_CONTEXT certificate = CertFindCertificateInStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                              CERT_FIND_SUBJECT_CERT, &wanted, nullptr);
      if (certificate) {
        const DWORD length = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
        // The length counts the terminator, so 1 means an empty name. For "Test" it is 5, and the
        // final resize to 4 drops the terminator, which would otherwise break the comparison.
        if (length > 1) {
          name.resize(length);
          CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length);
          name.resize(length - 1);
        }
        CertFreeCertificateContext(certificate);
      }
    }
  }
  CryptMsgClose(message);
  CertCloseStore(store, 0);
  return name;
}

}  // namespace

bool verifyInstaller(const std::string& path, const std::string& expectedSigner) {
  const std::wstring file = toUtf16(path);
  const std::wstring expected = toUtf16(expectedSigner);
  // signerName gives an empty text on failure, so an empty expected name would match it; it is
  // refused here first.
  if (file.empty() || expected.empty()) return false;
  if (!trustedBySystem(file)) {
    std::wcerr << L"installer refused: its signature is not trusted" << std::endl;
    return false;
  }
  if (signerName(file) != expected) {
    std::wcerr << L"installer refused: signed by someone else" << std::endl;
    return false;
  }
  return true;
}

}  // namespace winhost
