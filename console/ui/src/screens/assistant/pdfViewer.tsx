// The PDF viewer: pdf.js, loaded on first use with its worker, drawing each page to a canvas.
// The bytes are handed over as data (the content policy allows no blob: fetches), and no
// code from the document is evaluated.
import { useEffect, useRef, useState } from "react";
import * as lib from "pdfjs-dist";
import type { PDFDocumentProxy } from "pdfjs-dist";

let loading: Promise<typeof lib> | null = null;

/** pdf.js with its worker, set up once; a failed load is tried again next time. */
function pdfjs(): Promise<typeof lib> {
  loading ??= import("./pdfWorkerUrl").then((worker) => {
    lib.GlobalWorkerOptions.workerSrc = worker.default;
    return lib;
  });
  loading.catch(() => (loading = null));
  return loading;
}

export default function PdfViewer({ data, name }: { data: Uint8Array; name: string }) {
  const pages = useRef<HTMLDivElement>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [count, setCount] = useState<number | null>(null);

  useEffect(() => {
    let cancelled = false;
    let doc: PDFDocumentProxy | null = null;
    (async () => {
      const lib = await pdfjs();
      doc = await lib.getDocument({ data: data.slice(), isEvalSupported: false }).promise;
      if (cancelled) return;
      setCount(doc.numPages);
      for (let n = 1; n <= doc.numPages && !cancelled; n++) {
        const page = await doc.getPage(n);
        const viewport = page.getViewport({ scale: 1.2 });
        const canvas = document.createElement("canvas");
        canvas.width = viewport.width;
        canvas.height = viewport.height;
        canvas.setAttribute("aria-label", `Page ${n} of ${name}`);
        canvas.setAttribute("role", "img");
        pages.current?.append(canvas);
        const context = canvas.getContext("2d");
        if (context) await page.render({ canvas, canvasContext: context, viewport }).promise;
      }
    })().catch((error: unknown) => !cancelled && setFailure(error instanceof Error ? error.message : String(error)));
    return () => {
      cancelled = true;
      void doc?.destroy();
    };
  }, [data, name]);

  return (
    <div className="assistant-pdf">
      {failure ? <p role="alert">This PDF could not be shown: {failure}</p> : count === null ? <p>Loading…</p> : <p>{count} pages</p>}
      <div ref={pages} className="assistant-pdf-pages" />
    </div>
  );
}
