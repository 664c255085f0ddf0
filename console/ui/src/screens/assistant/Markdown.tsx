// A reply as formatted text. Raw HTML in it is dropped, every link passes safeHref, and
// pictures are never fetched: a model's text cannot run code or reach out from the page.
import { memo } from "react";
import ReactMarkdown, { type Components } from "react-markdown";
import rehypeHighlight from "rehype-highlight";
import remarkGfm from "remark-gfm";
import bash from "highlight.js/lib/languages/bash";
import json from "highlight.js/lib/languages/json";
import python from "highlight.js/lib/languages/python";
import sql from "highlight.js/lib/languages/sql";
import yaml from "highlight.js/lib/languages/yaml";
import { safeHref } from "../../shared/text/safeHref";

const LANGUAGES = { bash, json, python, sql, yaml, routeros: bash };

const components: Components = {
  a: ({ href, children }) => {
    const safe = safeHref(href);
    if (!safe) return <span className="assistant-unsafe-link">{children}</span>;
    const outside = /^(https?|mailto):/i.test(safe);
    return (
      <a href={safe} {...(outside ? { target: "_blank", rel: "noopener noreferrer" } : {})}>
        {children}
      </a>
    );
  },
  // A long line scrolls sideways, so the block takes the focus for keyboard scrolling.
  pre: ({ children }) => <pre tabIndex={0}>{children}</pre>,
  img: ({ alt }) => <span className="assistant-image-text">{alt ? `[picture: ${alt}]` : "[picture]"}</span>,
};

export const Markdown = memo(function Markdown({ text }: { text: string }) {
  return (
    <div className="assistant-markdown">
      <ReactMarkdown
        skipHtml
        remarkPlugins={[remarkGfm]}
        rehypePlugins={[[rehypeHighlight, { languages: LANGUAGES, detect: false, ignoreMissing: true }]]}
        components={components}
      >
        {text}
      </ReactMarkdown>
    </div>
  );
});
