/*
 * Parses a byte array into a libxml2 tree through a parser context made for each load. For the
 * length of the parse, a ParseErrors object replaces this thread's error handlers, and a replaced
 * SAX callback stops the parse at the first entity declaration. The first error recorded becomes
 * the XmlError message. loadFromBytes drops the old nodes and document before it parses, so a
 * failed load leaves nothing loaded. root checks the root element's qualified name and hands it
 * out through the node store, which owns every wrapper given out.
 */
#include "platform/xml/LibXmlDocument.h"

#include <climits>
#include <mutex>
#include <optional>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include "platform/xml/LibXmlNode.h"

struct LibXmlDocument::Tree {
  struct FreeDocument {
    void operator()(xmlDoc* tree) const { xmlFreeDoc(tree); }
  };
  // The nodes go before the document they point into.
  std::unique_ptr<xmlDoc, FreeDocument> document;
  LibXmlNodeStore nodes;
};

namespace {

// Marked noreturn so that parse can end on a call to fail without a return statement.
[[noreturn]] void fail(const QString& message) { throw XmlError(message.toStdString()); }

// Drops every generic-channel message, so nothing from libxml2 reaches stderr during a parse.
void ignoreGenericError(void*, const char*, ...) {}

// Collects the first error of one parse. While it lives it is this thread's
// libxml2 error handler, so no message reaches stderr.
class ParseErrors {
 public:
  // Keeps the handlers in place before it and restores them in the destructor, so successive or
  // nested parses put the handlers back in reverse order.
  ParseErrors()
      : previousHandler_(xmlStructuredError),
        previousContext_(xmlStructuredErrorContext),
        previousGeneric_(xmlGenericError),
        previousGenericContext_(xmlGenericErrorContext) {
    xmlSetStructuredErrorFunc(this, &ParseErrors::onError);
    xmlSetGenericErrorFunc(nullptr, &ignoreGenericError);
  }
  ~ParseErrors() {
    xmlSetStructuredErrorFunc(previousContext_, previousHandler_);
    xmlSetGenericErrorFunc(previousGenericContext_, previousGeneric_);
  }
  ParseErrors(const ParseErrors&) = delete;
  ParseErrors& operator=(const ParseErrors&) = delete;

  // Only the first message is kept; the errors that follow it are dropped.
  void record(const QString& message) {
    if (!first_) first_ = message;
  }
  const std::optional<QString>& first() const { return first_; }

 private:
  static void onError(void* self, xmlErrorPtr error) {
    if (error == nullptr || error->level < XML_ERR_ERROR) return;
    const QString message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    static_cast<ParseErrors*>(self)->record(
        QStringLiteral("Document XML incorrect, ligne %1 : %2").arg(error->line).arg(message));
  }

  xmlStructuredErrorFunc previousHandler_;
  void* previousContext_;
  xmlGenericErrorFunc previousGeneric_;
  void* previousGenericContext_;
  std::optional<QString> first_;
};

// Replaces libxml2's handler of entity declarations: the first one stops the
// parse with an error.
void refuseEntityDeclaration(void* context, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*) {
  // The SAX callbacks receive the parser context, and parse put the ParseErrors object in its
  // _private field before reading.
  auto* parser = static_cast<xmlParserCtxt*>(context);
  static_cast<ParseErrors*>(parser->_private)
      ->record(QStringLiteral("Document XML refusé : il déclare l'entité %1")
                   .arg(QString::fromUtf8(reinterpret_cast<const char*>(name))));
  // Stopping the parse leaves a recorded error, so parse rejects the document even when libxml2
  // returns a partial tree.
  xmlStopParser(parser);
}

struct FreeParser {
  void operator()(xmlParserCtxt* parser) const { xmlFreeParserCtxt(parser); }
};

// The encoding comes from the byte-order mark or the declaration, UTF-8
// otherwise; only XML_PARSE_NONET is set, so no external entity or DTD is
// ever loaded.
xmlDoc* parse(const QByteArray& bytes) {
  std::unique_ptr<xmlParserCtxt, FreeParser> parser(xmlNewParserCtxt());
  // xmlNewParserCtxt returns null when it cannot allocate.
  if (!parser) throw std::bad_alloc();
  // Declared after the parser, so it is destroyed first and the handlers are restored before the
  // context is freed.
  ParseErrors errors;
  parser->_private = &errors;
  parser->sax->entityDecl = &refuseEntityDeclaration;
  // The int cast holds because loadFromBytes refuses more than INT_MAX bytes. The null URL and
  // null encoding let libxml2 detect the encoding itself.
  xmlDoc* document = xmlCtxtReadMemory(parser.get(), bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                                       nullptr, XML_PARSE_NONET);
  // A document is accepted only when it exists, no error was recorded and libxml2 judged it well
  // formed; any other returned tree is freed below.
  if (document != nullptr && !errors.first() && parser->wellFormed) return document;
  xmlFreeDoc(document);
  fail(errors.first().value_or(QStringLiteral("Document XML incorrect")));
}

}  // namespace

// The call_once runs xmlInitParser once per process, even when documents are first made on several
// threads.
LibXmlDocument::LibXmlDocument() : tree_(std::make_unique<Tree>()) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { xmlInitParser(); });
}

// Wrappers are cleared explicitly while the tree they point into still exists.
LibXmlDocument::~LibXmlDocument() { tree_->nodes.clear(); }

void LibXmlDocument::loadFromBytes(const QByteArray& bytes) {
  // Old nodes and the old document go before the input is checked, so even an empty or oversized
  // input ends them and leaves no document.
  tree_->nodes.clear();
  tree_->document.reset();
  if (bytes.isEmpty()) fail(QStringLiteral("Document XML vide"));
  // xmlCtxtReadMemory takes an int length.
  if (bytes.size() > INT_MAX) fail(QStringLiteral("Document XML trop grand"));
  tree_->document.reset(parse(bytes));
}

XmlNode& LibXmlDocument::root(const QString& name) {
  if (!tree_->document) fail(QStringLiteral("Aucun document XML chargé"));
  xmlNode* element = xmlDocGetRootElement(tree_->document.get());
  // The comparison is on UTF-8 bytes of the qualified name, so a prefixed root such as "p:carte"
  // does not match "carte".
  if (element == nullptr || qualifiedName(element) != name.toUtf8()) {
    fail(QStringLiteral("L'élément racine du document XML n'est pas %1").arg(name));
  }
  return tree_->nodes.wrap(element);
}
