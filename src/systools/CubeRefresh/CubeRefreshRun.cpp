// The command line, the unattended run, and the run driver that both the unattended run and the
// window's Finish use: it builds the cube and dimension selections and hands them to the engine.
#include "CubeRefreshForm.h"

#include "AnsiText.h"
#include "CommandLine.h"
#include "LogFile.h"
#include "Messages.h"

#include "host/NativeNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace cuberefresh {

namespace {

// Only ASCII spaces at the front are stripped; tabs and trailing blanks stay. For "  run.log" the
// loop stops at index 2 and returns "run.log", and an all-blank text gives an empty string.
QString withoutLeadingBlanks(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == QLatin1Char(' '))
        ++first;
    return text.mid(first);
}

// The item is added already checked, so names from options and files count as chosen by
// checkedEntries without any user action; the list takes ownership of the item.
void appendChecked(QListWidget* list, const QString& name)
{
    auto* item = new QListWidgetItem(name);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    list->addItem(item);
}

// Returns the texts of checked rows in row order, duplicates included, so callers that need each
// name once must drop repeats themselves.
QStringList checkedEntries(const QListWidget* list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            names.append(list->item(row)->text());
    }
    return names;
}

} // namespace

// ---- the command line ----

void CubeRefreshForm::SplitCommandLine(const QString& commandLine)
{
    // The flags and names are reset before the token count is checked, so with fewer than two
    // tokens nothing is parsed and batchMode stays false; a lone "-allcubes" therefore opens the
    // window, as the tests check.
    const QStringList tokens = splitCommandLine(commandLine);
    batchMode = false;
    allDims = false;
    noDim = false;
    cubeCount = 0;
    dimCount = 0;
    icubeFile.clear();
    idimFile.clear();
    unknownArgument.clear();
    unknownParameter.clear();
    if (tokens.size() < 2)
        return;
    // defaultDims starts true: unless a dimension option clears it, the dimensions processed are
    // the shared ones of the chosen cubes.
    defaultDims = true;
    allCubes = false;
    cubeList->clear();
    dimensionList->clear();
    // The option callback's result tells walkCommandLine whether the option took the next token as
    // its value; each stray token overwrites unknownParameter, so "one two" leaves 'two'.
    walkCommandLine(
        tokens, [this](const QString& name, const QString& value) { return HandleCommandOption(name, value); },
        [this](const QString& token) { unknownParameter = token; });
}

bool CubeRefreshForm::HandleCommandOption(const QString& name, const QString& value)
{
    // Whether an option starts the unattended run comes from its rule, apart from the per-option
    // action in the switch.
    const OptionRule rule = optionRule(name);
    if (rule.setsBatchMode)
        batchMode = true;
    switch (rule.option) {
    case Option::Machine:
        field_machine_name->setText(value);
        break;
    case Option::Database:
        // runBatch later reads the database name back through currentText.
        databaseCombo->setEditText(value);
        databaseCombo->addItem(value);
        databaseCombo->setCurrentIndex(0);
        break;
    case Option::Logfile:
        errorfilename->setText(value);
        break;
    case Option::AllCubes:
        allCubes = true;
        break;
    // alldims and nodim both clear defaultDims here; their clash with each other or with dim and
    // idim is checked later, in RunProcessing.
    case Option::AllDims:
        allDims = true;
        defaultDims = false;
        break;
    case Option::NoDim:
        noDim = true;
        defaultDims = false;
        break;
    // dimCount is what RunProcessing uses to see a -dim next to -nodim.
    case Option::Dim:
        defaultDims = false;
        appendChecked(dimensionList, value);
        ++dimCount;
        break;
    // -cube leaves defaultDims alone, so naming cubes alone still processes their shared
    // dimensions.
    case Option::Cube:
        appendChecked(cubeList, value);
        ++cubeCount;
        break;
    // Only the last -icube and -idim paths are kept; the files are read in RunProcessing.
    case Option::ICube:
        icubeFile = value;
        break;
    case Option::IDim:
        idimFile = value;
        defaultDims = false;
        break;
    // Each unknown option overwrites the last, lowercased: "-Bogus -x" reports 'x'.
    case Option::Unknown:
        unknownArgument = name.toLower();
        break;
    }
    return rule.takesValue;
}

// ---- the unattended run ----

void CubeRefreshForm::runBatch()
{
    // Each ReportFatal with true throws ProgramEnd, so the checks run in this order and only the
    // first failing one is reported; "-Bogus -logfile LOG" without -machine reports the missing
    // server, and an unknown argument wins over a stray parameter.
    if (field_machine_name->text().isEmpty())
        ReportFatal(QStringLiteral("Please specify Olap server name, option  '-machine <servername>'"), true);
    if (databaseCombo->currentText().isEmpty())
        ReportFatal(QStringLiteral("Please specify Olap database name, option  '-database <database>'"), true);
    if (errorfilename->text().isEmpty())
        ReportFatal(QStringLiteral("Please specify outputfile name for log information, option  '-logfile <logfile>'"),
                    true);
    if (!unknownArgument.isEmpty())
        ReportFatal(QStringLiteral("Unknown argument '") + unknownArgument + QLatin1Char('\''), true);
    if (!unknownParameter.isEmpty())
        ReportFatal(QStringLiteral("Unknown parameter '") + unknownParameter + QLatin1Char('\''), true);

    // connectBatchServer ends the run itself on failure, so olapServer is connected before the
    // database is looked up.
    connectBatchServer();
    const QString databaseName = databaseCombo->currentText();
    olapDatabase = FindOlapDatabase(databaseName);
    if (!olapDatabase)
        ReportFatal(QStringLiteral("Database ") + databaseName + QStringLiteral(" does not exist !"), true);

    // false from RunProcessing means the run was aborted; a completed run with failed engine steps
    // exits with exitStepsFailed, otherwise with exitSuccess.
    const bool completed = RunProcessing();
    endProgram(!completed ? exitAborted : engine->hadFailures() ? exitStepsFailed : exitSuccess);
}

void CubeRefreshForm::connectBatchServer()
{
    // A host::Error from Connect becomes a fatal line carrying the error's description, such as
    // the tests' "There is no OLAP server named" message.
    olapServer = std::make_shared<olap::OlapServer>();
    try {
        olapServer->Connect(field_machine_name->text());
    } catch (const host::Error& error) {
        ReportFatal(error.description(), true);
    }
    // Reached only after a successful connect, since the catch above throws through ReportFatal.
    if (olapServer->ClassType() != olap::ClassTypeServer)
        ReportFatal(QStringLiteral("DSO server is not of correct DSO class type."), true);
}

void CubeRefreshForm::ReportFatal(const QString& message, bool endProgram)
{
    // Without a log name the message is shown in a box; with one it is appended as one line, and
    // only when that append fails are two boxes shown, the write failure first and then the
    // message.
    const QString logName = errorfilename->text();
    if (logName.isEmpty()) {
        showMessage(message);
    } else if (!LogFile::appendLine(logName, message)) {
        showMessage(QStringLiteral("Unable to write to file '") + logName + QLatin1Char('\''));
        showMessage(message);
    }
    if (endProgram)
        throw ProgramEnd{exitAborted};
}

// ---- lookups ----

std::shared_ptr<olap::OlapDatabase> CubeRefreshForm::FindOlapDatabase(const QString& name) const
{
    // Null before any connection. The store collection is indexed from 1 to Count; non-database
    // children are skipped and names are compared lowercased, so "retail" finds "Retail", and the
    // first match wins.
    if (!olapServer)
        return nullptr;
    const auto stores = olapServer->ChildStores();
    const QString wanted = name.toLower();
    for (int i = 1; i <= stores.Count(); ++i) {
        const auto store = stores.Item(i);
        if (store->ClassType() != olap::ClassTypeDatabase)
            continue;
        if (store->Name().toLower() == wanted)
            return olap::as<olap::OlapDatabase>(store);
    }
    return nullptr;
}

// Only stores with SubType 0 that are not temporary count as regular cubes, so in the tests "-cube
// Both" ends with "does not exist".
CubeRefreshForm::NamedCubes CubeRefreshForm::regularCubesByName() const
{
    NamedCubes cubes;
    if (!olapDatabase)
        return cubes;
    for (const auto& store : olapDatabase->ChildStores()) {
        auto cube = olap::as<olap::OlapCube>(store);
        if (cube->SubType() == 0 && !cube->IsTemporary())
            cubes.add(cube);
    }
    return cubes;
}

// all holds every database dimension, shared only those reporting IsShared; an unconnected form
// yields both empty.
CubeRefreshForm::DatabaseDimensions CubeRefreshForm::databaseDimensions() const
{
    DatabaseDimensions dimensions;
    if (!olapDatabase)
        return dimensions;
    dimensions.all = olapDatabase->Dimensions();
    for (const auto& dimension : dimensions.all) {
        if (dimension->IsShared())
            dimensions.shared.add(dimension);
    }
    return dimensions;
}

std::shared_ptr<olap::OlapDimension> CubeRefreshForm::DatabaseDimensions::named(const QString& name) const
{
    // A shared dimension wins; otherwise the name goes to the full collection's Item lookup.
    if (auto dimension = shared.find(name))
        return dimension;
    return all.Item(name);
}

bool CubeRefreshForm::DimExists(const QString& dimName) const
{
    // Each call rebuilds the dimension lookup from the server, and only shared dimensions count.
    return databaseDimensions().shared.contains(dimName);
}

bool CubeRefreshForm::CubeExists(const QString& cubeName) const
{
    // Rebuilt on each call; only regular cubes count, matched by exact name.
    return regularCubesByName().contains(cubeName);
}

// ---- the run driver ----

bool CubeRefreshForm::RunProcessing()
{
    // A fresh engine per run gets the form's clock (so a pinned stamp reaches the log), the log
    // name without leading spaces, and the form as its progress window. The cube file is read
    // before SelectedOlapCubes so its names join the checked list.
    engine = std::make_unique<CubeRefreshObj>();
    engine->clock = clock;
    engine->set_errorfilename(withoutLeadingBlanks(errorfilename->text()));
    engine->set_progres_window(this);
    if (!icubeFile.isEmpty())
        ReadCubeFile();
    const CubeSelection cubes = SelectedOlapCubes();
    // The clash is checked after the cubes are resolved, so "-cube Nope -nodim -dim Time" reports
    // the missing cube; a given -idim path counts even when the file does not exist.
    if (noDim && (!idimFile.isEmpty() || allDims || dimCount > 0))
        ReportFatal(QStringLiteral("Option 'nodim' not allowed with 'dim', 'alldims' or 'idim'"), true);
    // With alldims the dimension file is never read, so a missing -idim file then causes no error.
    if (allDims)
        CheckAllDimensions();
    else if (!idimFile.isEmpty())
        ReadDimensionFile();
    const DimensionSelection dimensions = SelectedOlapDimensions(cubes);
    return engine->cube_refresh_selection(olapDatabase, cubes, dimensions, batchMode);
}

void CubeRefreshForm::ReadCubeFile()
{
    readNameFile(icubeFile, cubeList, cubeCount);
}

void CubeRefreshForm::ReadDimensionFile()
{
    readNameFile(idimFile, dimensionList, dimCount);
}

void CubeRefreshForm::readNameFile(const QString& file, QListWidget* list, int& counter)
{
    // Open failure and read error end the run with the same message; an empty path fails to open.
    // Lines are decoded from the ANSI code page, empty lines skipped, but a line of blanks is
    // kept, so "   " becomes a cube name that then fails lookup.
    host::NativeFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        ReportFatal(QStringLiteral("Can not open inputfile ") + file, true);
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        ReportFatal(QStringLiteral("Can not open inputfile ") + file, true);
    for (const QString& line : splitLines(fromAnsi(bytes))) {
        if (line.isEmpty())
            continue;
        appendChecked(list, line);
        ++counter;
    }
}

void CubeRefreshForm::CheckAllDimensions()
{
    // Earlier -dim entries are dropped and the list refilled from ListSharedDimensions with every
    // row checked; dimCount is left as it was.
    dimensionList->clear();
    ListSharedDimensions();
    for (int row = 0; row < dimensionList->count(); ++row)
        dimensionList->item(row)->setCheckState(Qt::Checked);
}

CubeSelection CubeRefreshForm::SelectedOlapCubes()
{
    CubeSelection cubes;
    // allcubes takes every child store of the database in its own order, without the regular-cube
    // filter used below.
    if (allCubes) {
        for (const auto& store : olapDatabase->ChildStores())
            cubes.push_back(olap::as<olap::OlapCube>(store));
        return cubes;
    }
    // The cubes are found by name once for all the names; a name is a cube's exactly.
    const NamedCubes regular = regularCubesByName();
    NamedCubes chosen;
    // Names come in list order, options first and then file lines: "-cube Stock" with a file of
    // Sales, Café, Stock, Sales yields Stock, Sales, Café. The first unknown name ends the run.
    for (const QString& name : checkedEntries(cubeList)) {
        const auto cube = regular.find(name);
        if (!cube)
            ReportFatal(QStringLiteral("Cube ") + name + QStringLiteral(" does not exist."), true);
        // A cube named twice (as an option and in the cube file, say) is processed once.
        if (chosen.add(cube))
            cubes.push_back(cube);
    }
    return cubes;
}

DimensionSelection CubeRefreshForm::SelectedOlapDimensions(const CubeSelection& cubes)
{
    // With no dimension option the shared dimensions of the chosen cubes are processed.
    if (defaultDims)
        return SharedDimensionsOfCubes(cubes);
    DimensionSelection dimensions;
    const DatabaseDimensions database = databaseDimensions();
    for (const QString& name : checkedEntries(dimensionList)) {
        // Only the unattended run insists on a shared dimension, by exact name, so "time" and
        // "Sales^Pay" are refused; from the window the name goes straight to named.
        if (batchMode && !database.shared.contains(name))
            ReportFatal(QStringLiteral("Dimension ") + name + QStringLiteral(" does not exist."), true);
        dimensions.push_back(database.named(name));
    }
    return dimensions;
}

// Cubes and their dimensions are walked in order (dimensions indexed from 1), so the first cube
// using a shared dimension fixes its place. Names already seen are skipped, and a database
// dimension is appended only when add reports it new under the name it gives.
DimensionSelection CubeRefreshForm::SharedDimensionsOfCubes(const CubeSelection& cubes) const
{
    DimensionSelection collection;
    const DatabaseDimensions database = databaseDimensions();
    // The dimensions collected so far by the names they give when asked by member name.
    olap::ByExactName<olap::OlapDimension> collected;
    for (const auto& cube : cubes) {
        const auto cubeDimensions = cube->Dimensions();
        for (int i = 1; i <= cubeDimensions.Count(); ++i) {
            const auto dimension = olap::as<olap::OlapCubeDimension>(cubeDimensions.Item(i));
            if (!dimension->valueByName(QStringLiteral("IsShared")).toBool())
                continue;
            const QString name = dimension->Name();
            if (collected.contains(name))
                continue;
            const auto databaseDimension = database.named(name);
            if (collected.add(databaseDimension, databaseDimension->valueByName(QStringLiteral("name")).toString()))
                collection.push_back(databaseDimension);
        }
    }
    return collection;
}

} // namespace cuberefresh
