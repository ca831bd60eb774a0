// Result codes and the exception the kit throws at its boundary.
#pragma once

#include <exception>
#include <string>

#include "OdString.h"

enum OdResult : int {
  eOk = 0,
  eNotImplementedYet,
  eNotApplicable,
  eInvalidInput,
  eInvalidIndex,
  eKeyNotFound,
  eDuplicateKey,
  eNullObjectId,
  eNullObjectPointer,
  eWasErased,
  eNotOpenForWrite,
  eOutOfMemory,
  eFileNotFound,
  eCantOpenFile,
  eFileAccessErr,
  eFilerError,
  eEndOfFile,
  eTxError,
  eInvalidPassword,
  eDecryptionError,
  eWrongDatabase,
  eNotThatKindOfClass,
  eBadDwgHeader,
  eDwgCRCError,
  eDwgObjectImproperlyRead,
  eInvalidDxfCode,
  eDxfReadError,
  eUnsupportedFileFormat,
  eIncorrectInitFileVersion,
  eInvalidFileVersion,
  eDwgNeedsRecovery,
  eNoDatabase,
  eNotInDatabase,
  eInvalidExtents,
  eInvalidView,
  eNullExtents,
  eDegenerateGeometry,
  eAmbiguousInput,
  eLockViolation,
  eExtendedError,
  eResultCount
};

// The text of a result code ("File not found", ...).
const char* odResultText(OdResult code);

class OdError : public std::exception {
public:
  explicit OdError(OdResult code) : m_code(code) {}
  OdError(OdResult code, OdString detail) : m_code(code), m_detail(std::move(detail)) {}
  explicit OdError(const OdString& description) : m_code(eExtendedError), m_detail(description) {}

  OdResult code() const { return m_code; }
  // The code's text, followed by what failed and where when the thrower said so.
  OdString description() const;
  const char* what() const noexcept override;

private:
  OdResult m_code;
  OdString m_detail;
  mutable std::string m_what;
};
