#ifndef Z7_JOURNAL_JRNHTTPCOPY_H
#define Z7_JOURNAL_JRNHTTPCOPY_H

// The reserve copy of the shift journal on the back office's HTTP server, as
// the journal starts and feeds it. The copy is back-office code
// (exchange/JrnHttpCopier) above the journal: the start-up installs its
// maker, the journal makes a copy when its reserve-copy settings choose the
// HTTP server, and the copy takes every block the journal writes (the
// journal's signal sgPutHttp). Without a maker there is no HTTP copy.

#include <QString>

class JrnSmen;

class JrnHttpCopy
{
public:
    virtual ~JrnHttpCopy() = default;
    // Reads the copy's settings and readies its queue; false, with the
    // reason in getLastMsg(), when the copy cannot work.
    [[nodiscard]] virtual bool init() = 0;
    virtual QString getLastMsg() const = 0;
    // Starts taking the blocks the journal writes.
    virtual void start(JrnSmen *journal) = 0;
    // One tick of the send schedule of a copy in the main thread (a copy on
    // its own thread keeps its own ticks).
    virtual void testChangeDir() = 0;
    // Ends the copy's work.
    virtual void term() = 0;

    // Makes a copy for the journal, on a thread of its own or in the main
    // thread; none without a maker.
    static JrnHttpCopy *make(bool ownThread, JrnSmen *journal);
    using Maker = JrnHttpCopy *(*)(bool ownThread, JrnSmen *journal);
    // Installs the maker; returns the one installed before.
    static Maker install(Maker maker);
};

#endif
