// The results of the conversion's steps and the program's exit codes (the shell sees a negative
// code as 256 plus it). The README's exit-code table lists each with its message.
#pragma once

constexpr int kExitUsage = 1;
constexpr int kResultPdfSavedAsDwg = -1;             // the imported PDF saved as DWG (EFR), not converted
constexpr int kResultPdfImportFailed = -2;           // "*** PDF Import Threw an Error", "*** PDF Import Failed"
constexpr int kResultInputIsOutput = -100;           // "Input and Output Names must differ"
constexpr int kResultPdfCopyFailed = -101;           // "Error copying Input PDF file to Output PDF File"
constexpr int kResultInputMissing = -666;            // input missing or not loaded; model space also empty
constexpr int kResultNoValidInput = -667;            // "No valid Input File"
constexpr int kExitOutputNotRewritable = -668;
constexpr int kExitOutputDirectoryNotWritable = -669;
constexpr int kResultTranslatorOpenFailed = -670;    // the translator could not open its output
constexpr int kDrawingIsEmpty = -671;                // "Drawing is Empty, halting processing"
constexpr int kResultNoLayouts = -672;               // "No Layouts Defined in file"
constexpr int kResultUnsupportedOutputFormat = -1000;
constexpr int kResultUnsupportedInput = -1001;
constexpr int kResultSameFormats = -1002;            // "Input and Output Formats must differ"
constexpr int kResultNothingWritten = -1003;         // "No output file was written"
constexpr int kResultDrawingNotRead = -1012;         // "Error reading DWG file"
constexpr int kResultLayoutHelperMissing = -2002;
constexpr int kResultOutputStepFailed = -2020;
