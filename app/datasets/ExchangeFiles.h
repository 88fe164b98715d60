#pragma once
// The per-data-set files outside the database: the name every such file is given, the next
// free sample number, and the exchange file (".ADTG") that carries one data set's "Sample
// Information" row and "Stress Data" rows to another database.
//
// An exchange file is a recordset file of platform/db (SaveToFile / LoadFromFile): one record
// per step, each repeating the sample columns. A file that is not such a file, was written by
// a newer program or lacks a column is refused with an EDatabaseError naming the file and the
// reason before anything is written.
#include <string>

class TData_Module;
class TDataSet;

// product_batch_sample, each part without \ / : ? " < > | and points ("A/B", "1.5", "3" give
// "AB_15_3"); the same rule names the raw-data files of the test run.
std::string DataSetFileName(const std::string& product, const std::string& batch, const std::string& sample);

// The largest sample number of the product and batch that reads as an integer, plus 1 ("1"
// when none does).
std::string NextSampleNumber(TData_Module& module, const std::string& product, const std::string& batch);

// When a data set of this identity exists, asks whether to renumber the one being imported
// (secure mode: renumber or cancel; otherwise also "No" to overwrite, which deletes the
// existing "Sample Information" row and its stress rows). False: the operator cancelled. An
// overwrite of a data set another program is running a test on raises EDatabaseError naming it
// (nothing is deleted).
bool ResolveImportDuplicate(TData_Module& module, const std::string& product, const std::string& batch,
                            std::string& sample);

// Writes the data set `sampleID` as an exchange file (Qry_StressExternal). The file is
// replaced only when the new one is complete.
void WriteExchangeFile(TData_Module& module, int sampleID, const std::string& fileName);

// Imports an exchange file: its "Sample Information" row into Tbl_SampInfo and its stress rows
// through `target` (a batch-update query over "Stress Data"), in one transaction. True when
// the data set was added: `sampleID` is then its key and Tbl_SampInfo sits on its row. False
// when the operator cancelled at the duplicate question or the rows could not be written
// (reported by the append; nothing stays in the database). A file that cannot be read or lacks
// a column or holds a value outside what its column and the test types define (a test type
// outside 0..3, an unknown step type, a step twice, an impossible date) raises EDatabaseError
// naming the file, row and column, before anything is written. The data set's raw-data file,
// when there is one with readings of the file's SampleID, follows it to its new SampleID.
bool ImportExternalFile(TData_Module& module, TDataSet& target, int& sampleID, const std::string& fileName);

// A data set got a new SampleID (import, restore, archive): the readings of its raw-data file
// `file` taken under `from` are given `to`, in one transaction. Nothing happens when the file
// does not exist or holds no such readings. Returns the readings changed; raises EDatabaseError
// naming the file when it cannot be changed.
int RetagRawDataFile(const std::string& file, int from, int to);
