// Pages of a long list: "{first}–{last} of {total}" with previous and next.
export function pagerText(page: number, size: number, total: number): string {
  if (total <= 0) return "0–0 of 0";
  const first = (page - 1) * size + 1;
  const last = Math.min(page * size, total);
  return `${first}–${last} of ${total}`;
}

export function Pager({ page, size, total, onPage }: { page: number; size: number; total: number; onPage: (page: number) => void }) {
  const pages = Math.max(1, Math.ceil(total / size));
  return (
    <nav className="pager" aria-label="Pages">
      <button type="button" aria-label="Previous page" disabled={page <= 1} onClick={() => onPage(page - 1)}>
        ‹
      </button>
      <span className="mono">{pagerText(page, size, total)}</span>
      <button type="button" aria-label="Next page" disabled={page >= pages} onClick={() => onPage(page + 1)}>
        ›
      </button>
    </nav>
  );
}
