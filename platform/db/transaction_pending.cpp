// Placeholder until the transaction object is implemented: keeps the program
// and the tests linking. Removed when transaction.cpp lands.
#include "platform/db/transaction.h"

struct Transaction::Private {};
Transaction::Transaction(QObject *parent) : QObject(parent) {}
Transaction::~Transaction() = default;
