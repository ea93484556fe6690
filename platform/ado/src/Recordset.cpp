/*
 * Recordset and Field are front ends that forward to RecordsetImpl. Recordset passes through
 * openImpl, which raises the closed error when there is no impl or the impl is closed. A Field
 * keeps only the impl and a column index, and each of its calls goes through column() or cell(),
 * so it too fails once the recordset closes.
 */
#include "ado/Recordset.h"

#include "RecordsetImpl.h"

namespace ado {

namespace {

AdoError closedRecordset()
{
    return detail::layerError(QStringLiteral("Operation is not allowed when the object is closed."),
                              detail::recordsetSource());
}

} // namespace

QString Field::name() const
{
    return impl_->column(index_).name;
}

QVariant Field::value() const
{
    return impl_->value(index_);
}

bool Field::isNull() const
{
    return impl_->cell(index_).null;
}

std::int64_t Field::actualSize() const
{
    // The stored bytes are the value as read, so text counts in its UTF-8 form.
    return impl_->cell(index_).bytes.size();
}

QString Field::getChunk(std::int64_t bytes) const
{
    return impl_->chunk(index_, bytes);
}

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&& other) noexcept = default;
Recordset& Recordset::operator=(Recordset&& other) noexcept = default;

Recordset::Recordset(std::unique_ptr<RecordsetImpl> impl) : impl_(std::move(impl)) {}

RecordsetImpl& Recordset::openImpl() const
{
    // A default-constructed or moved-from recordset has no impl.
    if (!impl_)
        throw closedRecordset();
    impl_->requireOpen();
    return *impl_;
}

ObjectState Recordset::state() const
{
    // state and cursorType never raise, even on a closed recordset.
    return impl_ && impl_->isOpen() ? ObjectState::Open : ObjectState::Closed;
}

CursorType Recordset::cursorType() const
{
    return impl_ ? impl_->cursor() : CursorType::ForwardOnly;
}

bool Recordset::eof() const
{
    return openImpl().eof();
}

void Recordset::moveFirst()
{
    openImpl().moveFirst();
}

void Recordset::moveNext()
{
    openImpl().moveNext();
}

int Recordset::fieldCount() const
{
    return openImpl().columnCount();
}

Field Recordset::field(int index) const
{
    RecordsetImpl& impl = openImpl();
    impl.column(index); // an index outside the columns fails here, not at the first read
    return Field(&impl, index);
}

Field Recordset::field(const QString& name) const
{
    RecordsetImpl& impl = openImpl();
    const int index = impl.indexOf(name);
    // The first column whose name matches without regard to case wins.
    if (index < 0)
        throw detail::layerError(QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                "requested name or ordinal."),
                                 detail::recordsetSource());
    return Field(&impl, index);
}

void Recordset::close()
{
    // impl_ is kept after closing, so later calls get the closed error from requireOpen.
    if (impl_)
        impl_->close();
}

} // namespace ado
