// The first steps, while nothing is connected: connect, see what is there, ask.
export function FirstSteps({ personal }: { personal: boolean }) {
  const ask = () => window.dispatchEvent(new CustomEvent("vostrelane:ask", { detail: {} }));
  return (
    <section className="home-first-steps" aria-label="First steps">
      {personal ? (
        <>
          <h2>This workspace is yours. Nothing is connected yet.</h2>
          <p>You do not need anyone’s permission to start: the platform can reach only what you connect, with the credentials you give it.</p>
        </>
      ) : (
        <>
          <h2>Nothing is connected yet.</h2>
          <p>Start by connecting one tool. The platform reads through each tool’s own interface and replaces none of them.</p>
        </>
      )}
      <ol>
        <li>
          <h3>Connect something you already have access to</h3>
          <p>Name the tool; the Store finds out how it is reached and asks for a read-only credential.</p>
          <a href="#/store">Connect a tool</a>
        </li>
        <li>
          <h3>See what is there</h3>
          <p>Everything the tools know, joined where they name the same thing, with who said what.</p>
          <a href="#/everything">How it reads</a>
        </li>
        <li>
          <h3>Ask, or ask for something to be done</h3>
          <p>Every answer says what it rests on; every change waits for a person to approve it.</p>
          <button type="button" onClick={ask}>Ask the assistant</button>
        </li>
      </ol>
    </section>
  );
}
